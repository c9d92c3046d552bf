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
if(VELLAMORPH_SANITIZE)
  # glslang is built without RTTI, so UBSan's vptr check cannot see its classes.
  set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/EffectCompiler.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectPreprocessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlslangProcess.cpp
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
endif()
