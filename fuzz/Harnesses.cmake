# The fuzz targets (fuzz/targets/<name>.cpp) and the libraries each links; read by fuzz/CMakeLists.txt (the
# libFuzzer programs) and tests/fuzz/CMakeLists.txt (the regression suite, which runs the same targets on the
# stored inputs in the ordinary build).
set(QV_FUZZ_TARGETS
  ini_profile ini_mem syntax completion_json text_load scanner
  html_convert url_codec editorconfig file_info password_header session_frame
  diff_file tool_items lsp_json lsp_framing)
set(QV_FUZZ_LIBS_ini_profile qv_common)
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
set(QV_FUZZ_LIBS_lsp_json qv_lsp)
set(QV_FUZZ_LIBS_lsp_framing qv_lsp)
# The readers of app/documents without the editor they serve (the library itself needs the whole editor).
set(QV_FUZZ_DOCUMENT_SOURCES
  ${PROJECT_SOURCE_DIR}/app/documents/EditCfg.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/FileInfoXml.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/FileType.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/PasswordCipher.cpp
  ${PROJECT_SOURCE_DIR}/app/documents/DiffFileParse.cpp)
