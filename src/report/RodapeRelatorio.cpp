/*
 * Builds a footer band 9 mm high for reports of a given body width. The user and the time are
 * fixed when the band is built and repeat on the pages unchanged, while the page number is
 * computed as each footer is laid out.
 */
#include "RodapeRelatorio.h"

#include "SharedServices.h"

report::Band RodapeRelatorio(double widthMm, bool numeraPaginas)
{
    const QString usuario = UsuarioConectado();
    const QString emissao = report::formatDateTime(DataHoraServidor());
    report::TextStyle texto;
    texto.points = 7;
    report::TextStyle negrito = texto;
    negrito.bold = true;
    report::TextStyle direita = texto;
    direita.alignment = Qt::AlignRight;

    report::Band rodape(9);
    rodape.rule(QLineF(0, 1, widthMm, 1), 0.75);
    rodape.label(QRectF(0, 2.5, 50, 4.5), QStringLiteral("DRAVELLO SOFTWARE"), negrito);
    // Starting points scale with the width: at 190 mm the user label starts at 53.2 and the
    // emission time at 110.2.
    rodape.label(QRectF(widthMm * 0.28, 2.5, 13, 4.5), QStringLiteral("Usuário:"), texto);
    rodape.label(QRectF(widthMm * 0.28 + 13, 2.5, 55, 4.5), usuario, texto);
    rodape.label(QRectF(widthMm * 0.58, 2.5, 50, 4.5), QStringLiteral("Emissão: ") + emissao, texto);
    if (numeraPaginas)
        rodape.text(QRectF(widthMm - 40, 2.5, 40, 4.5), report::pageOfPages(), direita);
    return rodape;
}
