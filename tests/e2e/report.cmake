# extrato report as a process: the PDF files' text through pdftotext (poppler-utils).
extrato_test(test_report_command SOURCES ReportCommandTest.cpp LIBS extrato_testsupport)
target_compile_definitions(test_report_command PRIVATE EXTRATO_CLI="$<TARGET_FILE:extrato>"
                           EXTRATO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
add_dependencies(test_report_command extrato)
