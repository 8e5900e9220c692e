# Run by `cmake --install`: where the plugins' folder is not Qt's own, the
# desktop's next session gets it in QT_PLUGIN_PATH, through systemd's user
# environment (environment.d) and Plasma's start-up scripts
# (plasma-workspace/env). For a user prefix (~/.local) both go to the
# user's configuration folder; for another prefix below it (systemd reads
# /usr/local/lib/environment.d, Plasma the xdg folder of the configuration
# folders it is given).
set(plugins "${CMAKE_INSTALL_PREFIX}/${QM_PLUGIN_DIR}")
if(plugins STREQUAL QM_QT_PLUGINS)
  return()
endif()
set(home "$ENV{HOME}")
if(home AND CMAKE_INSTALL_PREFIX STREQUAL "${home}/.local")
  set(config "$ENV{XDG_CONFIG_HOME}")
  if(NOT config)
    set(config "${home}/.config")
  endif()
  set(environment "${config}/environment.d")
  set(plasma "${config}/plasma-workspace/env")
else()
  set(environment "${CMAKE_INSTALL_PREFIX}/lib/environment.d")
  set(plasma "${CMAKE_INSTALL_PREFIX}/${QM_SYSCONF_DIR}/xdg/plasma-workspace/env")
endif()
set(header "# Quillmere's file manager plugins (written by cmake --install)\n")
message(STATUS "Installing: $ENV{DESTDIR}${environment}/60-quillmere-plugins.conf")
file(WRITE "$ENV{DESTDIR}${environment}/60-quillmere-plugins.conf"
  "${header}QT_PLUGIN_PATH=${plugins}\${QT_PLUGIN_PATH:+:\$QT_PLUGIN_PATH}\n")
message(STATUS "Installing: $ENV{DESTDIR}${plasma}/quillmere-plugins.sh")
file(WRITE "$ENV{DESTDIR}${plasma}/quillmere-plugins.sh"
  "${header}case \":\$QT_PLUGIN_PATH:\" in\n  *:${plugins}:*) ;;\n"
  "  *) export QT_PLUGIN_PATH=\"${plugins}\${QT_PLUGIN_PATH:+:\$QT_PLUGIN_PATH}\" ;;\nesac\n")
