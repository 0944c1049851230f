# The fuzz targets (fuzz/targets/<name>.cpp) and the libraries each links; read by fuzz/CMakeLists.txt (the
# libFuzzer programs) and tests/fuzz/CMakeLists.txt (the regression suite, which runs the same targets on the
# stored inputs in the ordinary build). QV_FUZZ_TREE_SOURCES_<name> and QV_FUZZ_TREE_LIBS_<name>, where set, stand
# for QV_FUZZ_LIBS_<name> in the fuzz tree alone: the reader's own sources, so that the tree need not build the
# whole library (the start page's and the text tools' pull in the editor control, 36% of the tree's compile time
# for these five targets); the regression suite links the libraries.
set(QV_FUZZ_TARGETS
  ini_profile ini_mem syntax completion_json text_load scanner
  html_convert url_codec editorconfig file_info password_header session_frame
  diff_file tool_items color_theme lsp_json expression dock_layout ftp_listing project_files settings_archive
  regex_library
  json_text_tools
  todo_scan
  macro_file
  clip_xml clip_history
  emmet_expand
  lsp_framing
  terminal_output
  image_size
  syntax_editor
  script_source
  version_file
  quicktree_xml
  image_list
  charmap_intervals
  sync_records
  addon_archive
  archive_read validator_reports
  session_file addon_lists clip_sync tool_output
  sftp_entries)
set(QV_FUZZ_LIBS_ini_profile qv_common)
set(QV_FUZZ_LIBS_json_text_tools qv_common)
set(QV_FUZZ_LIBS_todo_scan qv_app_projects_engine)
set(QV_FUZZ_LIBS_ini_mem qv_common)
set(QV_FUZZ_LIBS_syntax qv_memo_syntax)
set(QV_FUZZ_LIBS_completion_json qv_memo_syntax)
set(QV_FUZZ_LIBS_text_load qv_memo_store)
set(QV_FUZZ_LIBS_scanner qv_memo_syntax)
set(QV_FUZZ_LIBS_html_convert qv_common)
set(QV_FUZZ_LIBS_url_codec qv_common)
set(QV_FUZZ_LIBS_editorconfig DOCUMENTS)
set(QV_FUZZ_LIBS_file_info DOCUMENTS)
set(QV_FUZZ_LIBS_password_header DOCUMENTS)
set(QV_FUZZ_LIBS_session_frame qv_platform)
set(QV_FUZZ_LIBS_diff_file DOCUMENTS)
set(QV_FUZZ_LIBS_tool_items qv_app_tools)
# The message list's position readers of app/shell alone (their library is the main window).
set(QV_FUZZ_LIBS_tool_output qv_app_tools)
set(QV_FUZZ_MESSAGE_SOURCES ${PROJECT_SOURCE_DIR}/app/shell/MessageListParse.cpp)
set(QV_FUZZ_LIBS_color_theme THEMES)
set(QV_FUZZ_LIBS_lsp_json qv_lsp)
set(QV_FUZZ_LIBS_expression qv_app_commands_tools)
set(QV_FUZZ_TREE_LIBS_expression qv_platform)
set(QV_FUZZ_TREE_SOURCES_expression ${PROJECT_SOURCE_DIR}/app/commands/tools/ExpressionEvaluator.cpp)
set(QV_FUZZ_LIBS_dock_layout DOCUMENTS)
set(QV_FUZZ_LIBS_ftp_listing qv_platform_remote)
set(QV_FUZZ_LIBS_sftp_entries qv_platform_remote)
set(QV_FUZZ_LIBS_project_files qv_app_projects_engine)
set(QV_FUZZ_LIBS_settings_archive qv_app_sites)
set(QV_FUZZ_LIBS_regex_library qv_app_search_fields)
# The macro file half of app/macros alone (its library drives the editor).
set(QV_FUZZ_LIBS_macro_file qv_common qv_platform)
set(QV_FUZZ_MACRO_SOURCES ${PROJECT_SOURCE_DIR}/app/macros/MacroFiles.cpp ${PROJECT_SOURCE_DIR}/app/macros/MacroScript.cpp)
set(QV_FUZZ_LIBS_clip_xml qv_app_clips)
set(QV_FUZZ_LIBS_clip_history qv_app_clips)
set(QV_FUZZ_LIBS_clip_sync qv_app_clips)
set(QV_FUZZ_LIBS_emmet_expand qv_app_emmet)
set(QV_FUZZ_LIBS_script_source qv_app_scripting_engine)
set(QV_FUZZ_LIBS_lsp_framing qv_lsp)
set(QV_FUZZ_LIBS_terminal_output qv_app_terminal_engine)
# The picture header readers of app/web alone (their library holds the dialogs).
set(QV_FUZZ_LIBS_image_size qv_platform)
set(QV_FUZZ_IMAGE_SIZE_SOURCES ${PROJECT_SOURCE_DIR}/app/web/ImgSize.cpp)
set(QV_FUZZ_LIBS_syntax_editor qv_syntax_editor_model)
set(QV_FUZZ_LIBS_version_file qv_app_startpage)
set(QV_FUZZ_TREE_LIBS_version_file qv_platform hogweed)
set(QV_FUZZ_TREE_SOURCES_version_file ${PROJECT_SOURCE_DIR}/app/startpage/UpdateCheck.cpp)
set(QV_FUZZ_LIBS_addon_archive qv_app_startpage)
set(QV_FUZZ_TREE_LIBS_addon_archive qv_app_sites)
set(QV_FUZZ_TREE_SOURCES_addon_archive ${PROJECT_SOURCE_DIR}/app/startpage/AddonArchive.cpp)
set(QV_FUZZ_LIBS_session_file qv_app_startpage)
set(QV_FUZZ_TREE_LIBS_session_file qv_common qv_platform Qt6::Widgets)
set(QV_FUZZ_TREE_SOURCES_session_file ${PROJECT_SOURCE_DIR}/app/startpage/Sessions.cpp)
set(QV_FUZZ_LIBS_addon_lists qv_app_startpage)
set(QV_FUZZ_TREE_LIBS_addon_lists qv_common qv_platform qv_app_sites hogweed)
set(QV_FUZZ_TREE_SOURCES_addon_lists ${PROJECT_SOURCE_DIR}/app/startpage/AddonLists.cpp
  ${PROJECT_SOURCE_DIR}/app/startpage/AddonArchive.cpp ${PROJECT_SOURCE_DIR}/app/startpage/UpdateCheck.cpp)
set(QV_FUZZ_LIBS_archive_read qv_app_sites)
# The quick-insert tree file reader and writer of app/web alone.
set(QV_FUZZ_LIBS_quicktree_xml qv_platform)
set(QV_FUZZ_QUICKTREE_SOURCES ${PROJECT_SOURCE_DIR}/app/web/QuickTree.cpp)
set(QV_FUZZ_LIBS_image_list qv_platform)
# The online checkers' report formatters of app/web alone.
set(QV_FUZZ_LIBS_validator_reports qv_platform)
set(QV_FUZZ_VALIDATOR_SOURCES ${PROJECT_SOURCE_DIR}/app/web/ValidatorReports.cpp)
set(QV_FUZZ_LIBS_charmap_intervals qv_charmap_model)
set(QV_FUZZ_LIBS_sync_records qv_app_remote_engine)
# The readers of app/documents without the editor they serve (the library itself needs the whole editor).
set(QV_FUZZ_DOCUMENT_SOURCES
  ${PROJECT_SOURCE_DIR}/app/documents/EditCfg.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/FileInfoXml.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/FileType.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/PasswordCipher.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/DiffFileParse.cpp
  ${PROJECT_SOURCE_DIR}/app/shell/DockLayoutFile.cpp)
# The colour theme reader without the dialogs of its library.
set(QV_FUZZ_THEME_SOURCES
  ${PROJECT_SOURCE_DIR}/app/themes/ColorThemeImport.cpp
  ${PROJECT_SOURCE_DIR}/app/themes/ColorThemeFormat.cpp
  ${PROJECT_SOURCE_DIR}/app/themes/ThemeStore.cpp)
