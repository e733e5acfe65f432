# What THIRD-PARTY-NOTICES.md must say of a shipped binary, decided from the binary itself, for the
# package and the Debian packages' tests. Needs FILE_COMMAND, READELF and OBJDUMP.
#
# check_notices_cover(NOTICES KEY BINARY FAILURES) appends to the variable FAILURES what is missing:
# a heading "### KEY..." in the text NOTICES, and in its section (up to the next heading) the
# name of each component that BINARY carries:
# - GMP in every binary: linked in, or its headers' inline code where it is loaded at run time;
# - an ELF file without shared libraries carries glibc, libstdc++ and libgcc too; one that does
#   not load libstdc++.so or libgcc_s.so carries that library;
# - a Windows executable (not a .NET assembly), built with mingw-w64, carries its runtime,
#   winpthreads, libstdc++ and libgcc;
# - a Mach-O file, built with zig, carries zig's libc++, libc++abi and compiler-rt;
# - a .NET assembly, nothing but wheelgen's own code: its heading alone.
# find_binary_tools() sets FILE_COMMAND, READELF and OBJDUMP, which read a binary's type and what
# it loads, or stops where one is missing.
macro(find_binary_tools)
  find_program(FILE_COMMAND file)
  find_program(READELF readelf)
  find_program(OBJDUMP objdump)
  foreach(tool IN ITEMS FILE_COMMAND READELF OBJDUMP)
    if(NOT ${tool})
      message(FATAL_ERROR "${tool} is missing (binutils, file)")
    endif()
  endforeach()
endmacro()

function(check_notices_cover notices key binary failures_var)
  set(failures "${${failures_var}}")
  set(text "\n${notices}\n")
  string(FIND "${text}" "\n### ${key} " at)
  if(at EQUAL -1)
    string(FIND "${text}" "\n### ${key}\n" at)
  endif()
  set(section "")
  if(NOT at EQUAL -1)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${text}" ${at} -1 section)
    string(FIND "${section}" "\n#" end)
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()
  if(NOT section)
    string(APPEND failures "\n  THIRD-PARTY-NOTICES.md has no section \"### ${key}\" for ${binary}")
    set(${failures_var} "${failures}" PARENT_SCOPE)
    return()
  endif()

  execute_process(COMMAND "${FILE_COMMAND}" -b "${binary}" OUTPUT_VARIABLE type OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(carries "")
  if(type MATCHES "Mono/\\.Net assembly")
    # wheelgen's own managed code: nothing to name.
  elseif(type MATCHES "^ELF ")
    execute_process(COMMAND "${READELF}" -dW "${binary}" OUTPUT_VARIABLE dynamic)
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
    list(APPEND carries GMP)
    if(NOT needed)
      list(APPEND carries glibc)
    endif()
    if(NOT needed MATCHES "libstdc\\+\\+\\.so")
      list(APPEND carries libstdc++)
    endif()
    if(NOT needed MATCHES "libgcc_s\\.so")
      list(APPEND carries libgcc)
    endif()
  elseif(type MATCHES "^PE32\\+? executable")
    list(APPEND carries GMP mingw-w64 winpthreads libstdc++ libgcc)
  elseif(type MATCHES "^Mach-O")
    list(APPEND carries GMP libc++ libc++abi compiler-rt)
  elseif(type MATCHES "^current ar archive")
    list(APPEND carries GMP)
  else()
    string(APPEND failures "\n  ${key}: no rule for what a \"${type}\" carries")
  endif()
  foreach(component IN LISTS carries)
    string(FIND "${section}" "${component}" at)
    if(at EQUAL -1)
      string(APPEND failures "\n  the section of ${key} in THIRD-PARTY-NOTICES.md does not name ${component}, which it carries (${type})")
    endif()
  endforeach()
  set(${failures_var} "${failures}" PARENT_SCOPE)
endfunction()

# check_notices_name_gmp(NOTICES VERSION FAILURES): the notices name the GMP this build linked
# (VERSION, from pkg-config), so that an upgrade of GMP cannot leave them naming the old one.
function(check_notices_name_gmp notices version failures_var)
  if(NOT version)
    return()
  endif()
  string(FIND "${notices}" "GMP ${version}" at)
  if(at EQUAL -1)
    set(${failures_var} "${${failures_var}}\n  THIRD-PARTY-NOTICES.md does not name GMP ${version}, which this build links" PARENT_SCOPE)
  endif()
endfunction()
