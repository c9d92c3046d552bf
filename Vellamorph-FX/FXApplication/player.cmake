# The default project password is a setting of the build, never a literal in the sources.
set(VELLAMORPH_DEFAULT_PASSWORD "" CACHE STRING "Password tried on the packed project when the command line names none")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/Application.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "VELLAMORPH_DEFAULT_PASSWORD=\"${VELLAMORPH_DEFAULT_PASSWORD}\"")

# The player executable; its process entry lives outside the module's library.
add_executable(Vellamorph ${CMAKE_CURRENT_SOURCE_DIR}/Player/PlayerMain.cpp)
target_link_libraries(Vellamorph PRIVATE ${VM_TARGET})

# The tests run the built player.
set_property(DIRECTORY APPEND PROPERTY COMPILE_DEFINITIONS "VM_PLAYER_PATH=\"$<TARGET_FILE:Vellamorph>\"")
cmake_language(DEFER CALL add_dependencies FXApplicationTests Vellamorph)
