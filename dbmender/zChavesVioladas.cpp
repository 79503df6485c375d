#include "dbmender/zChavesVioladas.h"

QStringList LinhasChaves(const TzFalhaAtivacao &_AFalha, int _ALimite)
{
    const bool semPai = _AFalha.Indice.Tipo == QLatin1String("FOREIGN KEY");
    const QString rotulo = semPai ? QStringLiteral("    Pai que falta: ") : QStringLiteral("    Repetido: ");
    QStringList r;
    const qsizetype n = _ALimite < 0 ? _AFalha.Chaves.size() : std::min<qsizetype>(_ALimite, _AFalha.Chaves.size());
    for (qsizetype i = 0; i < n; ++i) {
        const TzChaveViolada &c = _AFalha.Chaves.at(i);
        r << rotulo + c.Chave + QStringLiteral(" (%1 registro(s)): ").arg(c.Registros.size())
                 + c.Registros.join(QStringLiteral("; "));
    }
    if (n < _AFalha.Chaves.size())
        r << QStringLiteral("    ... e mais %1 chave(s)").arg(_AFalha.Chaves.size() - n);
    if (_AFalha.ChavesCortadas)
        r << QStringLiteral("    (a lista parou no limite de registros; há mais)");
    return r;
}

QString TextoChavesVioladas(const QString &_ABanco, const QList<TzFalhaAtivacao> &_AFalhas)
{
    QStringList l{QStringLiteral("Chaves que impedem índices e restrições de ") + _ABanco};
    for (const TzFalhaAtivacao &f : _AFalhas) {
        l << QString() << QStringLiteral("Não ativado: ") + DescreverFalha(f);
        l << LinhasChaves(f);
    }
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool TemChavesVioladas(const QList<TzFalhaAtivacao> &_AFalhas)
{
    return std::any_of(_AFalhas.begin(), _AFalhas.end(),
                       [](const TzFalhaAtivacao &_AF) { return !_AF.Chaves.isEmpty(); });
}
