# The client's setup dialog lives in the Stagerun module, which calls back into the shell's
# options; the sound device and monitors come from their own modules.
target_link_libraries(${VM_TARGET} PUBLIC Stagerun FXBaseSound PlatformWindow)
