#include "backup/execucao/zConferenciaCampos.h"

#include <QRegularExpression>

QString TextoValorInvalido(const QString &_ALegenda, const QString &_AValor, const QString &_AEsperado)
{
    return QStringLiteral("Valor inválido em \"%1\": \"%2\". %3").arg(_ALegenda, _AValor, _AEsperado);
}

std::optional<QString> ProblemaInteiroNaoNegativo(const QString &_ALegenda, const QString &_AValor,
                                                  const QString &_AEsperado)
{
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,18}$"));
    const QString v = _AValor.trimmed();
    if (v.isEmpty() || inteiro.match(v).hasMatch())
        return std::nullopt;
    return TextoValorInvalido(_ALegenda, _AValor, _AEsperado);
}

std::optional<QString> ProblemaServidorVazio(bool _AMarcada, const QString &_ALegendaOpcao,
                                             const QString &_ALegendaHost, const QString &_AHost)
{
    if (!_AMarcada || !_AHost.trimmed().isEmpty())
        return std::nullopt;
    return QStringLiteral("\"%1\" está marcado e \"%2\" está vazio. Informe o servidor ou desmarque a opção.")
        .arg(_ALegendaOpcao, _ALegendaHost);
}
