# Effect compiler: glslang (HLSL to SPIR-V, with its HLSL front end and legalization),
# SPIRV-Tools (optimizer, validator) and SPIRV-Cross's C library (reflection).
find_package(Threads REQUIRED)
find_package(glslang CONFIG REQUIRED)
find_package(SPIRV-Tools CONFIG REQUIRED)
pkg_check_modules(SPIRV_CROSS_C REQUIRED IMPORTED_TARGET spirv-cross-c-shared)
target_compile_definitions(${VM_TARGET} PRIVATE ENABLE_HLSL=1)
target_link_libraries(${VM_TARGET} PUBLIC
  glslang::glslang glslang::SPIRV glslang::glslang-default-resource-limits
  SPIRV-Tools-static PkgConfig::SPIRV_CROSS_C)
