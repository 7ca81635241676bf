# The report verb lays out the statement reports and the inconsistency report.
target_link_libraries(extrato PRIVATE extrato_statement_core extrato_report Qt6::Gui)
