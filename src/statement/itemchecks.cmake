# The searches and checks of the statement entry screen's items, without widgets: the screen applies
# what they return.
add_library(extrato_item_checks STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BankHistory.cpp ${CMAKE_CURRENT_LIST_DIR}/BankHistory.h
  ${CMAKE_CURRENT_LIST_DIR}/ItemColumnRules.cpp ${CMAKE_CURRENT_LIST_DIR}/ItemColumnRules.h
  ${CMAKE_CURRENT_LIST_DIR}/ItemChecks.cpp ${CMAKE_CURRENT_LIST_DIR}/ItemChecks.h
  ${CMAKE_CURRENT_LIST_DIR}/ItemOutcome.cpp ${CMAKE_CURRENT_LIST_DIR}/ItemOutcome.h
  ${CMAKE_CURRENT_LIST_DIR}/ItemSearches.cpp ${CMAKE_CURRENT_LIST_DIR}/ItemSearches.h
  ${CMAKE_CURRENT_LIST_DIR}/ItemSql.cpp ${CMAKE_CURRENT_LIST_DIR}/ItemSql.h
  ${CMAKE_CURRENT_LIST_DIR}/ItemValues.cpp ${CMAKE_CURRENT_LIST_DIR}/ItemValues.h
  ${CMAKE_CURRENT_LIST_DIR}/LedgerFacts.cpp ${CMAKE_CURRENT_LIST_DIR}/LedgerFacts.h
)
target_include_directories(extrato_item_checks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_item_checks PUBLIC extrato_core)
