# The import core: readers, staging, inconsistency rules, re-check and commit, without widgets.
add_library(extrato_import_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BalanceChain.cpp ${CMAKE_CURRENT_LIST_DIR}/BalanceChain.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchPipeline.h
  ${CMAKE_CURRENT_LIST_DIR}/CheckPass.cpp ${CMAKE_CURRENT_LIST_DIR}/CheckPass.h
  ${CMAKE_CURRENT_LIST_DIR}/CommitPlan.cpp ${CMAKE_CURRENT_LIST_DIR}/CommitPlan.h
  ${CMAKE_CURRENT_LIST_DIR}/ConciliatedDays.cpp ${CMAKE_CURRENT_LIST_DIR}/ConciliatedDays.h
  ${CMAKE_CURRENT_LIST_DIR}/CorrectionRules.cpp ${CMAKE_CURRENT_LIST_DIR}/CorrectionRules.h
  ${CMAKE_CURRENT_LIST_DIR}/DayOverlap.cpp ${CMAKE_CURRENT_LIST_DIR}/DayOverlap.h
  ${CMAKE_CURRENT_LIST_DIR}/FileNotes.h
  ${CMAKE_CURRENT_LIST_DIR}/FixedWidthSources.cpp ${CMAKE_CURRENT_LIST_DIR}/FixedWidthSources.h
  ${CMAKE_CURRENT_LIST_DIR}/HistorySuggestion.cpp ${CMAKE_CURRENT_LIST_DIR}/HistorySuggestion.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportRequest.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportRequest.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportSequence.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportSequence.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportSession.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportSession.h
  ${CMAKE_CURRENT_LIST_DIR}/Inconsistency.h
  ${CMAKE_CURRENT_LIST_DIR}/InconsistencyReport.cpp ${CMAKE_CURRENT_LIST_DIR}/InconsistencyReport.h
  ${CMAKE_CURRENT_LIST_DIR}/InconsistencyRules.cpp ${CMAKE_CURRENT_LIST_DIR}/InconsistencyRules.h
  ${CMAKE_CURRENT_LIST_DIR}/InconsistencyTable.cpp ${CMAKE_CURRENT_LIST_DIR}/InconsistencyTable.h
  ${CMAKE_CURRENT_LIST_DIR}/OfxSource.cpp ${CMAKE_CURRENT_LIST_DIR}/OfxSource.h
  ${CMAKE_CURRENT_LIST_DIR}/OverlapReport.cpp ${CMAKE_CURRENT_LIST_DIR}/OverlapReport.h
  ${CMAKE_CURRENT_LIST_DIR}/RememberedCorrection.cpp ${CMAKE_CURRENT_LIST_DIR}/RememberedCorrection.h
  ${CMAKE_CURRENT_LIST_DIR}/RepeatedTransactions.cpp ${CMAKE_CURRENT_LIST_DIR}/RepeatedTransactions.h
   ${CMAKE_CURRENT_LIST_DIR}/StagingColumns.cpp ${CMAKE_CURRENT_LIST_DIR}/StagingColumns.h
  ${CMAKE_CURRENT_LIST_DIR}/StagingQuery.cpp ${CMAKE_CURRENT_LIST_DIR}/StagingQuery.h
  ${CMAKE_CURRENT_LIST_DIR}/StagingResult.cpp ${CMAKE_CURRENT_LIST_DIR}/StagingResult.h
  ${CMAKE_CURRENT_LIST_DIR}/StagingRow.h
  ${CMAKE_CURRENT_LIST_DIR}/StagingTables.cpp ${CMAKE_CURRENT_LIST_DIR}/StagingTables.h
  ${CMAKE_CURRENT_LIST_DIR}/StatementSource.h
)
target_include_directories(extrato_import_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_import_core PUBLIC extrato_statement_core extrato_ofxreader extrato_fixedwidth extrato_core extrato_db
                      PRIVATE extrato_erp Threads::Threads)
