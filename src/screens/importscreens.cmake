# The import screens (widgets): the import dialog, the review of a staged import and its grid model.
add_library(extrato_import_screens STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ImportOrigin.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportProgressDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportProgressDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/StagedLinesModel.cpp ${CMAKE_CURRENT_LIST_DIR}/StagedLinesModel.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioImportacaoExtrato.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioImportacaoExtrato.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioImportar.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancarioImportar.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_LembrarCorrecao.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_LembrarCorrecao.h
)
target_include_directories(extrato_import_screens PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_import_screens PUBLIC extrato_import_core extrato_module extrato_framework extrato_report_screens
  Qt6::Widgets)
