# Run by `cmake --install` (see Installation.cmake) after InstallFolders.cmake, whose places it uses: the shared
# all-users folder with the demo content and the record of its initial download, the program folder's settings file
# and the desktop's menu entry. What the install writes is made in a work folder of the build first, naming the final
# places, and then installed with its mode (below DESTDIR when set), so that the install manifest lists it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VELMORA_FOLDER_MODE})

set(work "${VELMORA_BINARY_DIR}/install-work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/updates" "${work}/thumbCache")
file(WRITE "${work}/Installation.conf"
     "# Written by the installation.\n# The all-users data folder the machine's users share.\nCommonDataFolder=${common}\n")
file(WRITE "${work}/velmora.desktop" "[Desktop Entry]
Type=Application
Name=Velmora
GenericName=Dental practice presentations
Comment=Animations, pictures and presentations for the practice's patients
Exec=\"${program_dir}/Velmora\"
Icon=velmora
Terminal=false
Categories=Office;MedicalSoftware;
")
# The demo content is the content of the all-users folder; its album is named by its installed path.
execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${VELMORA_SOURCE_DIR}/demo/Velmora.mvi -DOUT=${work}/Velmora.mvi
                        -DALBUM=${run}/DemoAlbum -P ${VELMORA_SOURCE_DIR}/demo/WriteContent.cmake
                COMMAND_ERROR_IS_FATAL ANY)

file(INSTALL "${work}/Installation.conf" DESTINATION "${program_dir}" FILE_PERMISSIONS ${VELMORA_FILE_MODE})
file(INSTALL "${work}/velmora.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications"
     FILE_PERMISSIONS ${VELMORA_FILE_MODE})
file(INSTALL "${DEMO_DATA}/" DESTINATION "${run}" FILE_PERMISSIONS ${VELMORA_FILE_MODE}
     DIRECTORY_PERMISSIONS ${VELMORA_FOLDER_MODE} PATTERN Velmora.mvi EXCLUDE)
file(INSTALL "${work}/Velmora.mvi" DESTINATION "${run}" FILE_PERMISSIONS ${VELMORA_FILE_MODE})
file(INSTALL "${work}/updates" "${work}/thumbCache" DESTINATION "${public}" DIRECTORY_PERMISSIONS ${VELMORA_FOLDER_MODE})

# The record of the content's initial download names the content where it is installed.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
                        "${DEMO_INITIAL}" "${stage}${run}" "${work}/common" "${run}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB records "${work}/common/VelmoraV${VELMORA_MAJOR}/updates/*.upd")
file(INSTALL ${records} DESTINATION "${public}/updates" FILE_PERMISSIONS ${VELMORA_FILE_MODE})

# The installation's own folders, also those an earlier install made: written by their owner alone.
file(CHMOD "${stage}${program_dir}" "${stage}${common}" "${stage}${public}" "${stage}${run}"
     "${stage}${public}/updates" DIRECTORY_PERMISSIONS ${VELMORA_FOLDER_MODE})
# The shared thumbnails: the group's to add to, what is made inside stays the group's, and nobody removes or
# replaces another user's entry (the sticky bit).
set(thumbs "${stage}${public}/thumbCache")
execute_process(COMMAND chmod 3775 "${thumbs}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND getent group "${VELMORA_GROUP}" RESULT_VARIABLE no_group OUTPUT_QUIET)
if(uid STREQUAL "0" AND no_group EQUAL 0)
  execute_process(COMMAND chgrp "${VELMORA_GROUP}" "${thumbs}" COMMAND_ERROR_IS_FATAL ANY)
else()
  message(STATUS "To be done as root: chgrp ${VELMORA_GROUP} ${public}/thumbCache (mode 3775: the group of the "
                 "users who share it)")
endif()
