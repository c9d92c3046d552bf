pkg_check_modules(CoreMathLibs REQUIRED IMPORTED_TARGET snappy stb libjpeg OpenEXR freetype2 glu libtiff-4)
find_library(LODEPNG_LIBRARY lodepng REQUIRED)
target_link_libraries(${VM_TARGET} PUBLIC PkgConfig::CoreMathLibs ${LODEPNG_LIBRARY})
