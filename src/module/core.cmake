# The module's shared services without widgets: the import core and the command-line tool use them.
add_library(extrato_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MessageService.cpp ${CMAKE_CURRENT_LIST_DIR}/MessageService.h
)
target_include_directories(extrato_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_core PUBLIC extrato_db)
