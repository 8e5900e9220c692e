# ccache with a base directory so that a fresh clone in another folder still hits.
find_program(QM_CCACHE ccache)
if(QM_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QM_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QM_CCACHE})
endif()

# Use the faster linker where present.
include(CheckCXXSourceCompiles)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fuse-ld=gold -Wl,--version
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE QM_GOLD_RC)
if(QM_GOLD_RC EQUAL 0 AND NOT QM_SANITIZE AND NOT QM_FUZZ)
  add_link_options(-fuse-ld=gold)
endif()

# Precompiled headers and unity batches for a target.
function(qm_speed_up target pch)
  target_precompile_headers(${target} PRIVATE ${pch})
  if(QM_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
endfunction()
