/*
 * Shows a message box whose buttons carry the caller's texts by lending them to a fixed list of
 * standard buttons, position by position. The chosen button is then looked up in that same list,
 * so the list order is what ties a text to the returned index.
 */
#include "sqlshell/framework/zMessageDlg.h"

namespace {
// Botões padrão que recebem os textos, na ordem.
const QList<zDialogos::Botao> Botoes{zDialogos::Botao::Ok,     zDialogos::Botao::Cancelar, zDialogos::Botao::Sim,
                                     zDialogos::Botao::Nao,    zDialogos::Botao::Abortar,  zDialogos::Botao::Repetir,
                                     zDialogos::Botao::Ignorar};
} // namespace

int zMessageDlg(const QString &_AMensagem, zDialogos::Tipo _ATipo, const QStringList &_ABotoes, int _AContextoAjuda)
{
    Q_UNUSED(_AContextoAjuda);
    zDialogos::Mensagem m;
    m.tipo = _ATipo;
    m.texto = _AMensagem;
    m.botoes.clear();
    // The shorter list sets the limit: with seven standard buttons, an eighth text would have no
    // button and is left out.
    const qsizetype n = std::min(_ABotoes.size(), Botoes.size());
    for (qsizetype i = 0; i < n; ++i) {
        m.botoes << Botoes.at(i);
        m.legendas.insert(Botoes.at(i), _ABotoes.at(i));
    }
    // A box without texts still needs a way to close; Ok is first in the list, so choosing it
    // returns 0.
    if (m.botoes.isEmpty())
        m.botoes << zDialogos::Botao::Ok;
    m.padrao = m.botoes.constFirst();
    return int(Botoes.indexOf(zDialogos::Perguntar(m)));
}
