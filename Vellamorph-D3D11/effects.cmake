# The drawing classes' effects are HLSL files beside their sources, compiled into the
# library as text (the player's own data).
foreach(fx DrawTexturedQuad DrawContext)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/${fx}.fx)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/Vellamorph-D3D11/${fx}Effect.inc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(READ ${src} text)
  file(CONFIGURE OUTPUT ${out} CONTENT "R\"VMFX(@text@)VMFX\"\n" @ONLY)
endforeach()
target_include_directories(${VM_TARGET} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
