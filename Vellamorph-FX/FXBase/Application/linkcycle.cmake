# The document, property, resource, effect and iterator libraries call each other; a link
# walks their cycle a few times so every static library finds what the others need.
set_property(TARGET ${VM_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
