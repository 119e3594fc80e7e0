# The installation: `cmake --install build --prefix P` puts Velmora and VelmoraUpdate in one program folder
# (P/lib/velmora) with the installation's settings file, lays the demo content out as the content of the all-users
# folder that the machine's users share, and adds the desktop's menu entry and icon. With DESTDIR the same tree is
# laid out below that folder for a package to carry, every file naming the final places.
#
# The shared folder is VELMORA_COMMON_DATA_DIR; left empty, it is /var/lib/velmora for the prefixes / and /usr,
# and P/var/lib/velmora for any other. Its content and update cache are the installation's alone (the users read
# them); only the shared thumbnail folder is the users' to write, through the group VELMORA_GROUP (see
# InstallShared.cmake). Every file and folder gets its mode from these rules, whatever the installer's umask.
set(VELMORA_COMMON_DATA_DIR "" CACHE PATH "The all-users data folder the machine's users share (empty: by prefix)")
set(VELMORA_GROUP "users" CACHE STRING "The group of the users who share the all-users thumbnail folder")

set(VELMORA_FOLDER_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(VELMORA_FILE_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VELMORA_FOLDER_MODE})

set(VELMORA_PROGRAM_DIR lib/velmora)
install(CODE "
  set(VELMORA_COMMON_DATA_DIR \"${VELMORA_COMMON_DATA_DIR}\")
  set(VELMORA_GROUP \"${VELMORA_GROUP}\")
  set(VELMORA_PROGRAM_DIR \"${VELMORA_PROGRAM_DIR}\")
  set(VELMORA_MAJOR \"${PROJECT_VERSION_MAJOR}\")
  set(VELMORA_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(VELMORA_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
  set(VELMORA_FOLDER_MODE ${VELMORA_FOLDER_MODE})
  set(VELMORA_FILE_MODE ${VELMORA_FILE_MODE})
  set(DEMO_DATA \"${DEMO_DATA}\")
  set(DEMO_INITIAL \"$<TARGET_FILE:velmora_demoinitial>\")
")
# The places, and the folders that hold what is installed, with their modes before anything goes in them.
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallFolders.cmake)
install(TARGETS Velmora VelmoraUpdate RUNTIME DESTINATION ${VELMORA_PROGRAM_DIR} PERMISSIONS ${VELMORA_FOLDER_MODE})
# The credits page and the licence agreement that the About box opens from the program's folder.
install(FILES ${CMAKE_SOURCE_DIR}/demo/program/credits.html ${CMAKE_SOURCE_DIR}/demo/program/Eula.rtf
        DESTINATION ${VELMORA_PROGRAM_DIR} PERMISSIONS ${VELMORA_FILE_MODE})
install(FILES ${CMAKE_SOURCE_DIR}/resources/art/shell/VelmoraIcon.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME velmora.svg PERMISSIONS ${VELMORA_FILE_MODE})
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallShared.cmake)

# The build folder's programs share the build folder's own all-users folder, as ./run.sh starts them.
set(VELMORA_BUILD_COMMON_DIR ${CMAKE_BINARY_DIR}/common)
foreach(folder shell updater)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${folder}/Installation.conf
       CONTENT "# The settings of the build folder's programs.\nCommonDataFolder=${VELMORA_BUILD_COMMON_DIR}\n")
endforeach()
