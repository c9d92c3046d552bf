# Windows, events and the offscreen video driver come from SDL2.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(${VM_TARGET} PUBLIC PkgConfig::SDL2)
