# vm_module(<target> DEPS <modules...>)
# One static library per module folder: every .cpp in the calling folder.
# Its GoogleTest suite is every .cpp under tests/<same folder>, run by CTest.
function(vm_module target)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS})
  # Each <topic>.cmake beside the sources adds the libraries its files need to ${VM_TARGET}.
  set(VM_TARGET ${target})
  file(GLOB frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(frag ${frags})
    include(${frag})
  endforeach()

  set(testdir ${PROJECT_SOURCE_DIR}/tests/${rel})
  file(GLOB tsrcs CONFIGURE_DEPENDS ${testdir}/*.cpp)
  if(tsrcs)
    add_executable(${target}Tests ${tsrcs})
    target_link_libraries(${target}Tests PRIVATE ${target} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target}Tests PRIVATE
      VM_TEST_DATA_DIR="${testdir}/data" VM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${target}Tests DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
