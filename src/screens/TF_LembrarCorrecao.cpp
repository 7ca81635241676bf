/*
 * Asks whether a corrected bank text is to be matched whole or by its beginning, and gives the
 * answer through ruleText and form. The radio buttons hold the choice, and form is the one place
 * that reads it for the result, so the text and the kind of match agree. OK checks the beginning
 * before the base class handles the acceptance.
 */
#include "TF_LembrarCorrecao.h"

#include "MessageService.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TF_LembrarCorrecao::TF_LembrarCorrecao(const QString &bankText, const QString &known, const QStringList &beginnings,
                                       QWidget *parent)
    : TFilter5(parent), m_bankText(bankText)
{
    setObjectName(QStringLiteral("F_LembrarCorrecao"));
    setWindowTitle(QStringLiteral("Lembrar a correção"));
    QWidget *client = clientArea();
    auto *explanation = new QLabel(QStringLiteral("Nas próximas importações, o histórico do banco será reconhecido como \"%1\" "
                                                  "quando for:")
                                       .arg(known.trimmed()),
                                   client);
    explanation->setWordWrap(true);
    RB_TextoInteiro = new QRadioButton(QStringLiteral("o &texto inteiro \"%1\"").arg(bankText.trimmed()), client);
    RB_TextoInteiro->setObjectName(QStringLiteral("RB_TextoInteiro"));
    RB_Comeco = new QRadioButton(QStringLiteral("um texto que &começa com:"), client);
    RB_Comeco->setObjectName(QStringLiteral("RB_Comeco"));
    // Only the first proposal is used; value(0) gives an empty text when there is none.
    Edit_Comeco = new QLineEdit(beginnings.value(0), client);
    Edit_Comeco->setObjectName(QStringLiteral("Edit_Comeco"));
    Edit_Comeco->setMinimumWidth(fontMetrics().horizontalAdvance(bankText) + 24);
    auto *choice = new QButtonGroup(this);
    choice->addButton(RB_TextoInteiro);
    choice->addButton(RB_Comeco);
    // a text with a varying tail is best remembered by its beginning, when there is one to propose
    (beginnings.isEmpty() ? RB_TextoInteiro : RB_Comeco)->setChecked(true);
    // The choice was checked before the connection below exists, so the edit's first state is set
    // by hand.
    Edit_Comeco->setEnabled(RB_Comeco->isChecked());
    connect(RB_Comeco, &QRadioButton::toggled, Edit_Comeco, &QLineEdit::setEnabled);

    auto *layout = new QGridLayout(client);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(explanation, 0, 0, 1, 2);
    layout->addWidget(RB_TextoInteiro, 1, 0, 1, 2);
    layout->addWidget(RB_Comeco, 2, 0);
    layout->addWidget(Edit_Comeco, 2, 1);
    layout->setRowStretch(3, 1);
    setReadingOrder({RB_TextoInteiro, RB_Comeco, Edit_Comeco});
}

QString TF_LembrarCorrecao::ruleText() const
{
    // The beginning is upper-cased just as in the check on OK. The whole text is returned as
    // received, though the label shows it trimmed.
    return form() == importer::MatchForm::Prefix ? Edit_Comeco->text().toUpper() : m_bankText;
}

importer::MatchForm TF_LembrarCorrecao::form() const
{
    return RB_Comeco->isChecked() ? importer::MatchForm::Prefix : importer::MatchForm::Exact;
}

void TF_LembrarCorrecao::SpeedButton2Click()
{
    // startsWith is case-sensitive, so the typed text is upper-cased first: for "TARIFA 0123",
    // "tarifa" passes and "TAR 0" is refused. The blank test is needed because every text starts
    // with an empty one.
    if (form() == importer::MatchForm::Prefix
        && (Edit_Comeco->text().trimmed().isEmpty() || !m_bankText.startsWith(Edit_Comeco->text().toUpper()))) {
        MessageService::warning(QStringLiteral("O texto do banco \"%1\" não começa com \"%2\": informe o começo dele que deve "
                                               "ser reconhecido.")
                                    .arg(m_bankText.trimmed(), Edit_Comeco->text()));
        Edit_Comeco->setFocus();
        return;
    }
    TFilter5::SpeedButton2Click();
}
