# Run by `cmake --install` (see Installation.cmake): the shared all-users folder with the demo content and the
# record of its initial download, the program folder's settings file and the desktop's menu entry.
if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  message(FATAL_ERROR "The installation records the content's final paths: install without DESTDIR")
endif()

set(common "${VELMORA_COMMON_DATA_DIR}")
if(common STREQUAL "")
  if(CMAKE_INSTALL_PREFIX STREQUAL "/" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(common /var/lib/velmora)
  else()
    set(common "${CMAKE_INSTALL_PREFIX}/var/lib/velmora")
  endif()
endif()
set(program_dir "${CMAKE_INSTALL_PREFIX}/${VELMORA_PROGRAM_DIR}")
set(public "${common}/VelmoraV${VELMORA_MAJOR}")
set(run "${public}/Run")

# The shared folders: the group's to write, and what is made inside them stays the group's.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(folder "${common}" "${public}" "${public}/updates" "${public}/thumbCache")
  file(MAKE_DIRECTORY "${folder}")
  file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE SETGID)
  if(uid STREQUAL "0")
    execute_process(COMMAND getent group "${VELMORA_GROUP}" RESULT_VARIABLE no_group OUTPUT_QUIET)
    if(no_group EQUAL 0)
      execute_process(COMMAND chgrp "${VELMORA_GROUP}" "${folder}")
    endif()
  endif()
endforeach()

# The demo content is the content of the all-users folder; its album is named by its installed path.
message(STATUS "Installing the demo content: ${run}")
file(MAKE_DIRECTORY "${run}")
file(COPY "${DEMO_DATA}/" DESTINATION "${run}" PATTERN Velmora.mvi EXCLUDE)
execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${VELMORA_SOURCE_DIR}/demo/Velmora.mvi -DOUT=${run}/Velmora.mvi
                        -DALBUM=${run}/DemoAlbum -P ${VELMORA_SOURCE_DIR}/demo/WriteContent.cmake
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
                        "${DEMO_INITIAL}" "${run}" "${common}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

message(STATUS "Installing: ${program_dir}/Installation.conf")
file(WRITE "${program_dir}/Installation.conf"
     "# Written by the installation.\n# The all-users data folder the machine's users share.\nCommonDataFolder=${common}\n")

set(desktop "${CMAKE_INSTALL_PREFIX}/share/applications/velmora.desktop")
message(STATUS "Installing: ${desktop}")
file(WRITE "${desktop}" "[Desktop Entry]
Type=Application
Name=Velmora
GenericName=Dental practice presentations
Comment=Animations, pictures and presentations for the practice's patients
Exec=\"${program_dir}/Velmora\"
Icon=velmora
Terminal=false
Categories=Office;MedicalSoftware;
")
