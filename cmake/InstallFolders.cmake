# Run by `cmake --install` first (see Installation.cmake): the installation's places, and the folders that hold what
# is installed. A folder the install makes, the prefix's own ones among them (lib, share, var, ...), is made here
# rwxr-xr-x whatever the installer's umask: the install's own implicit folders would follow the umask, and under
# 027 or 077 no other user could start the program. Folders that are there already keep their modes.
set(stage "$ENV{DESTDIR}")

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

foreach(folder "${program_dir}" "${CMAKE_INSTALL_PREFIX}/share/applications"
        "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/scalable/apps" "${run}")
  set(missing "")
  set(f "${stage}${folder}")
  while(NOT EXISTS "${f}")
    list(PREPEND missing "${f}")
    get_filename_component(f "${f}" DIRECTORY)
  endwhile()
  foreach(m IN LISTS missing)
    file(MAKE_DIRECTORY "${m}")
    file(CHMOD "${m}" DIRECTORY_PERMISSIONS ${VELMORA_FOLDER_MODE})
  endforeach()
endforeach()
