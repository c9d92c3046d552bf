# The application, property and resource libraries call each other; repeat them on link lines.
set_property(TARGET ${VM_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
