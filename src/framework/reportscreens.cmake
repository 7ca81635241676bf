# The preview window and the printing of reports (widgets).
add_library(extrato_report_screens STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ReportPrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportPrinter.h
  ${CMAKE_CURRENT_LIST_DIR}/ReportViewer.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportViewer.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_Preview.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_Preview.h
)
target_include_directories(extrato_report_screens PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_report_screens PUBLIC extrato_report extrato_framework extrato_exception_hook
  Qt6::Widgets Qt6::PrintSupport)
