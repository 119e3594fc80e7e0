# The installation: under each umask (000, 022, 027, 077), a direct install and a staged one (DESTDIR) of the same
# prefix into empty folders give the same tree; every mode is set by the install, whatever the umask, every file is
# in the install manifest, and no file names the staging folder.
# Usage: cmake -DBUILD=<build folder> -DWORK=<scratch folder> -P install_tree.cmake
cmake_minimum_required(VERSION 3.25)

set(prefix "${WORK}/prefix")
set(stage "${WORK}/stage")

# Installs under the umask (with DESTDIR when given) and returns the manifest's lines.
function(install_under_umask mask destdir out_manifest)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${destdir}"
                          sh -c "umask ${mask} && exec \"$0\" --install \"$1\" --prefix \"$2\""
                          ${CMAKE_COMMAND} ${BUILD} ${prefix}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The install failed:\n${output}")
  endif()
  file(STRINGS "${BUILD}/install_manifest.txt" manifest)
  set(${out_manifest} "${manifest}" PARENT_SCOPE)
endfunction()

# Each entry below the root as "type mode path", sorted, and the contents of its files (the initial-download
# record without its date of writing).
function(describe_tree root out_entries out_contents)
  execute_process(COMMAND sh -c "cd \"$0\" && find . -mindepth 1 -printf '%y %m %P\\n' | LC_ALL=C sort" ${root}
                  OUTPUT_VARIABLE entries COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*")
  list(SORT files)
  set(contents "")
  foreach(f ${files})
    if(f MATCHES "\\.upd$")
      file(READ "${root}/${f}" text)
      string(REGEX REPLACE " DATE=\"[0-9]*\"" "" text "${text}")
      string(SHA256 hash "${text}")
    else()
      file(SHA256 "${root}/${f}" hash)
    endif()
    string(APPEND contents "${hash} ${f}\n")
  endforeach()
  set(${out_entries} "${entries}" PARENT_SCOPE)
  set(${out_contents} "${contents}" PARENT_SCOPE)
endfunction()

# Installs under the umask, direct and staged, into empty folders, and adds what is wrong to failures.
function(check_under_umask mask)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  install_under_umask(${mask} "" direct_manifest)
  install_under_umask(${mask} "${stage}" staged_manifest)
  set(failures "")
  describe_tree("${prefix}" direct_entries direct_contents)
  describe_tree("${stage}${prefix}" staged_entries staged_contents)

  if(NOT direct_entries STREQUAL staged_entries)
    string(APPEND failures "The staged tree differs from the direct one:\n${direct_entries}\n---\n${staged_entries}\n")
  endif()
  if(NOT direct_contents STREQUAL staged_contents)
    string(APPEND failures "Staged files differ from direct ones:\n${direct_contents}\n---\n${staged_contents}\n")
  endif()

  # Mode by mode: folders rwxr-xr-x, files rw-r--r--, the two programs
  # rwxr-xr-x, and the shared thumbnail folder the group's, with the set-group-ID and sticky bits.
  string(REPLACE "\n" ";" lines "${direct_entries}")
  foreach(line ${lines})
    if(NOT line MATCHES "^([a-z]) ([0-7]+) (.*)$")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(mode "${CMAKE_MATCH_2}")
    set(path "${CMAKE_MATCH_3}")
    if(path MATCHES "/thumbCache$")
      set(expected 3775)
    elseif(type STREQUAL "d" OR path MATCHES "^lib/velmora/Velmora(Update)?$")
      set(expected 755)
    elseif(type STREQUAL "f")
      set(expected 644)
    else()
      string(APPEND failures "Not a file or a folder: ${line}\n")
      continue()
    endif()
    if(NOT mode STREQUAL expected)
      string(APPEND failures "${path}: mode ${mode}, expected ${expected}\n")
    endif()
  endforeach()
  foreach(needed "lib/velmora/Velmora" "lib/velmora/VelmoraUpdate" "lib/velmora/Installation.conf"
          "share/applications/velmora.desktop" "var/lib/velmora/VelmoraV1/Run/Velmora.mvi")
    if(NOT EXISTS "${prefix}/${needed}")
      string(APPEND failures "Not installed: ${needed}\n")
    endif()
  endforeach()

  # The manifests list every file installed, by its final path.
  foreach(kind direct staged)
    set(root "${prefix}")
    if(kind STREQUAL "staged")
      set(root "${stage}${prefix}")
    endif()
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*")
    list(TRANSFORM files PREPEND "${prefix}/" OUTPUT_VARIABLE installed)
    list(SORT installed)
    set(listed ${${kind}_manifest})
    list(SORT listed)
    if(NOT installed STREQUAL listed)
      string(APPEND failures "The ${kind} install manifest is not the files installed:\n${listed}\n---\n${installed}\n")
    endif()
  endforeach()

  # Every file names the final places, never the staging folder.
  execute_process(COMMAND grep -rlF "${stage}" "${stage}" OUTPUT_VARIABLE naming_stage)
  if(NOT naming_stage STREQUAL "")
    string(APPEND failures "Files that name the staging folder:\n${naming_stage}")
  endif()
  file(STRINGS "${stage}${prefix}/lib/velmora/Installation.conf" conf REGEX "^CommonDataFolder=")
  if(NOT conf STREQUAL "CommonDataFolder=${prefix}/var/lib/velmora")
    string(APPEND failures "The staged settings file names ${conf}\n")
  endif()
  if(NOT failures STREQUAL "")
    string(REPLACE "\n" "\n  " failures "${failures}")
    set(all_failures "${all_failures}Under umask ${mask}:\n  ${failures}\n" PARENT_SCOPE)
  endif()
endfunction()

set(all_failures "")
foreach(mask 000 022 027 077)
  check_under_umask(${mask})
endforeach()
if(NOT all_failures STREQUAL "")
  message(FATAL_ERROR "${all_failures}")
endif()
file(REMOVE_RECURSE "${WORK}")
