# The statement screens (widgets).
add_library(extrato_statement_screens STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancario.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_ExtratoBancario.h
)
target_include_directories(extrato_statement_screens PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_statement_screens PUBLIC extrato_module Qt6::Widgets)
