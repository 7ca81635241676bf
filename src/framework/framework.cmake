# Framework widgets: numeric edit, date box, dialog bases, message boxes, languages and control switching.
set(framework_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(extrato_framework STATIC
  ${framework_dir}/DateEdit.cpp ${framework_dir}/DateEdit.h
  ${framework_dir}/DateSections.cpp ${framework_dir}/DateSections.h
  ${framework_dir}/FormatSettings.cpp ${framework_dir}/FormatSettings.h
  ${framework_dir}/GridTexts.cpp ${framework_dir}/GridTexts.h
  ${framework_dir}/HabilitaControles.cpp ${framework_dir}/HabilitaControles.h
  ${framework_dir}/LanguageDispatcher.cpp ${framework_dir}/LanguageDispatcher.h
  ${framework_dir}/MessageBoxResponder.cpp ${framework_dir}/MessageBoxResponder.h
  ${framework_dir}/StringTable.cpp ${framework_dir}/StringTable.h
  ${framework_dir}/TF_Global_Form5.cpp ${framework_dir}/TF_Global_Form5.h
  ${framework_dir}/TF_Print_Form5.cpp ${framework_dir}/TF_Print_Form5.h
  ${framework_dir}/TF_Single_Form5.cpp ${framework_dir}/TF_Single_Form5.h
  ${framework_dir}/TFilter5.cpp ${framework_dir}/TFilter5.h
  ${framework_dir}/TNumEdit.cpp ${framework_dir}/TNumEdit.h
  ${framework_dir}/WindowPlacement.cpp ${framework_dir}/WindowPlacement.h
)
target_include_directories(extrato_framework PUBLIC ${framework_dir})
target_link_libraries(extrato_framework PUBLIC extrato_exception_hook extrato_core Qt6::Widgets Qt6::PrintSupport)

# Spanish and English texts, compiled and embedded under :/i18n/.
qt_add_translations(extrato_framework
  TS_FILES ${framework_dir}/translations/extrato_framework_es.ts ${framework_dir}/translations/extrato_framework_en.ts
  RESOURCE_PREFIX /i18n)
