#include "backup/execucao/zFalhaExecucao.h"

#include "backup/execucao/zCopiaDestinos.h"
#include "backup/execucao/zLinhaComando.h"

#include <algorithm>

QString TextoFalha(const TzFalhaExecucao &_AFalha)
{
    if (!_AFalha.Texto.isEmpty())
        return _AFalha.Texto;
    const QString &alvo = _AFalha.Alvo;
    const QString &causa = _AFalha.Causa;
    switch (_AFalha.Etapa) {
    case TzEtapaFalha::Execucao:
    case TzEtapaFalha::Origem:
    case TzEtapaFalha::Firebird:
    case TzEtapaFalha::Compactacao:
    case TzEtapaFalha::Envio:
    case TzEtapaFalha::Email:
        return causa;
    case TzEtapaFalha::LinhaComando:
        return TextoLinhaNaoIniciada(alvo, causa);
    case TzEtapaFalha::NaoCriado:
        return QStringLiteral("Arquivo não foi criado: ") + alvo;
    case TzEtapaFalha::Defeito:
        return QStringLiteral("Arquivo com defeito, não copiado nem enviado: ") + alvo + QStringLiteral(" (") + causa
               + QLatin1Char(')');
    case TzEtapaFalha::Sha256:
        return QStringLiteral("SHA-256 não gravado ao lado de ") + alvo + QStringLiteral(": ") + causa;
    case TzEtapaFalha::Copia:
        return TextoNaoCopiado(_AFalha.Linha, alvo) + (causa.isEmpty() ? QString() : QStringLiteral(": ") + causa);
    case TzEtapaFalha::Locais:
        return QStringLiteral("Não apagado da primeira pasta de destino: ") + alvo
               + QStringLiteral(" (não chegou a outra pasta de destino nem ao servidor FTP)");
    case TzEtapaFalha::Interrupcao:
        return QStringLiteral("Execução interrompida pelo sinal %1 na etapa: %2.").arg(causa, alvo);
    }
    return causa;
}

void TzFalhasExecucao::Adicionar(TzEtapaFalha _AEtapa, const QString &_ATexto)
{
    TzFalhaExecucao f;
    f.Etapa = _AEtapa;
    f.Texto = _ATexto;
    FLista.append(f);
}

QStringList TzFalhasExecucao::Textos() const
{
    QStringList r;
    r.reserve(FLista.size());
    for (const TzFalhaExecucao &f : FLista)
        r.append(TextoFalha(f));
    return r;
}

QString TzFalhasExecucao::Texto() const { return Textos().join(QStringLiteral("\r\n")); }

bool TzFalhasExecucao::CopiaFalhou(int _ALinha) const
{
    return std::any_of(FLista.cbegin(), FLista.cend(), [_ALinha](const TzFalhaExecucao &_AF) {
        return _AF.Etapa == TzEtapaFalha::Copia && _AF.Linha == _ALinha;
    });
}

void TzFalhasExecucao::LimparTextos(const std::function<QString(const QString &)> &_ALimpar)
{
    QList<TzFalhaExecucao> ficam;
    for (TzFalhaExecucao f : std::as_const(FLista)) {
        const QString texto = TextoFalha(f);
        const QString limpo = _ALimpar(texto);
        if (limpo.isEmpty())
            continue;
        if (limpo != texto)
            f.Texto = limpo;
        ficam.append(f);
    }
    FLista = ficam;
}
