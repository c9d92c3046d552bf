# The automated-testing capture test renders through the real device on the software
# rasteriser.
cmake_language(DEFER CALL target_link_libraries FXApplicationTests PRIVATE D3D11)
