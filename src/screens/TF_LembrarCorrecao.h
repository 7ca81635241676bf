#pragma once

#include "RememberedCorrection.h"
#include "TFilter5.h"

class QLineEdit;
class QRadioButton;

// "Lembrar a correção": how a corrected bank text is recognised in the next imports: the whole text, or the
// beginning the review proposes (the words before its digits, or those the file's corrected lines share), which
// the user may edit. OK with a beginning the text does not begin with is refused and the dialog stays.
class TF_LembrarCorrecao : public TFilter5
{
    Q_OBJECT

public:
    TF_LembrarCorrecao(const QString &bankText, const QString &known, const QStringList &beginnings, QWidget *parent = nullptr);

    // What the rule matches and how, as chosen.
    QString ruleText() const;
    importer::MatchForm form() const;

    void SpeedButton2Click() override;

    QRadioButton *RB_TextoInteiro;
    QRadioButton *RB_Comeco;
    QLineEdit *Edit_Comeco;

private:
    QString m_bankText;
};
