# The two built-in loading-screen pictures are PNG files beside the sources, compiled into
# the library as byte arrays (the player's own data).
foreach(image LoaderImage LoaderImage2)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/Resources/${image}.png)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/Vellamorph-FX/FXApplication/${image}.inc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(READ ${src} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  file(CONFIGURE OUTPUT ${out} CONTENT "@bytes@\n" @ONLY)
endforeach()
target_include_directories(${VM_TARGET} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(${VM_TARGET} PUBLIC CoreMath PlatformWindow)
# The loading-screen tests draw with the Direct3D 11 device.
cmake_language(DEFER CALL target_link_libraries FXApplicationTests PRIVATE D3D11)
