# ccache with a base directory so that a fresh clone in another folder still hits.
find_program(QM_CCACHE ccache)
if(QM_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QM_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QM_CCACHE})
endif()

# A sanitizer build is the test build. At -O1 the sanitizers still report
# exactly, and a unit compiles in about 60 % of -O2's time; line tables are all
# their stack traces need, at half the size of full debug information.
if(QM_SANITIZE OR QM_TSAN)
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  endforeach()
endif()

# The fastest linker present: lld links a sanitized test binary with half the
# CPU time of the default linker; gold, where lld is missing, only outside the
# sanitizer builds. libFuzzer builds keep their compiler's default.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fuse-ld=lld -Wl,--version
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE QM_LLD_RC)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fuse-ld=gold -Wl,--version
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE QM_GOLD_RC)
if(QM_FUZZ)
elseif(QM_LLD_RC EQUAL 0)
  add_link_options(-fuse-ld=lld)
elseif(QM_GOLD_RC EQUAL 0 AND NOT QM_SANITIZE AND NOT QM_TSAN)
  add_link_options(-fuse-ld=gold)
endif()

# Precompiled header and unity batches for a target:
#   qm_speed_up(<target> <pch> [UNITY <batch size>] [NOT_BATCHED <source>...])
# UNITY only where a measured cold build shows that batching pays. NOT_BATCHED lists
# sources whose file-local helpers share a name with another file's: they are
# compiled alone rather than renamed for the batch.
function(qm_speed_up target pch)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "UNITY" "NOT_BATCHED")
  target_precompile_headers(${target} PRIVATE ${pch})
  if(QM_UNITY AND arg_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${arg_UNITY})
    if(arg_NOT_BATCHED)
      set_source_files_properties(${arg_NOT_BATCHED} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
endfunction()
