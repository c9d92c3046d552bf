# Start-up and play steps still missing from the tree get the stand-ins of
# Player/PendingSteps.cpp; each part drops out once a real definition exists.
file(GLOB _vm_shell_sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
file(GLOB _vm_core_sources ${PROJECT_SOURCE_DIR}/Vellamorph-Core/Core/System/*.cpp)
set(_vm_shell_text "")
foreach(_vm_file ${_vm_shell_sources} ${_vm_core_sources})
  file(READ ${_vm_file} _vm_text)
  string(APPEND _vm_shell_text "${_vm_text}")
endforeach()
# Any edit of these sources may add a definition: configure again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_vm_shell_sources})
set(_vm_pending "")
foreach(_vm_pair
    "SmoothedTimer::SmoothedTimer()|VM_PENDING_SMOOTHED_TIMER"
    "Application::CreateRenderDevice(bool|VM_PENDING_DEVICE"
    "Application::LoadDocument()|VM_PENDING_DOCUMENTS"
    "LoadedDocument::LoadedDocument(|VM_PENDING_LOADED_DOCUMENT")
  string(REPLACE "|" ";" _vm_parts "${_vm_pair}")
  list(GET _vm_parts 0 _vm_signature)
  list(GET _vm_parts 1 _vm_define)
  string(FIND "${_vm_shell_text}" "${_vm_signature}" _vm_at)
  if(_vm_at EQUAL -1)
    list(APPEND _vm_pending ${_vm_define})
  endif()
endforeach()
if(_vm_pending)
  set(_vm_pending_source ${CMAKE_CURRENT_SOURCE_DIR}/Player/PendingSteps.cpp)
  target_sources(${VM_TARGET} PRIVATE ${_vm_pending_source})
  set_property(SOURCE ${_vm_pending_source} APPEND PROPERTY COMPILE_DEFINITIONS ${_vm_pending})
endif()
