#include "dbmender/zLinhaFerramenta.h"

// The fixed length does not reveal how long the password is.
const QString TzLinhaFerramenta::Mascara = QStringLiteral("******");

TzLinhaFerramenta::TzLinhaFerramenta(const QString &_APrograma) : FPrograma(_APrograma) {}

QString TzLinhaFerramenta::Citar(const QString &_ATexto)
{
    if (_ATexto.contains(QLatin1Char(' ')))
        return QLatin1Char('"') + _ATexto + QLatin1Char('"');
    return _ATexto;
}

TzLinhaFerramenta &TzLinhaFerramenta::Chaves(const QString &_AChaves)
{
    // "-v -full" is one piece in the log but two arguments. Empty keys add nothing, which lets
    // callers pass optional ones without leaving a stray blank or an empty argument.
    if (!_AChaves.isEmpty())
        FPartes.append({_AChaves, _AChaves.split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    return *this;
}

TzLinhaFerramenta &TzLinhaFerramenta::Valor(const QString &_AValor)
{
    FPartes.append({Citar(_AValor), {_AValor}});
    return *this;
}

TzLinhaFerramenta &TzLinhaFerramenta::Arquivo(const QString &_ACaminho)
{
    // Um nome relativo que começa com "-" seria lido como chave pela ferramenta.
    return Valor(_ACaminho.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + _ACaminho : _ACaminho);
}

TzLinhaFerramenta &TzLinhaFerramenta::Senha(const QString &_AChave, const QString &_ASenha)
{
    // The empty value list keeps both the key and the password out of Argumentos.
    FPartes.append({_AChave + QLatin1Char(' ') + Mascara, {}});
    FSenha = _ASenha;
    FTemSenha = true;
    return *this;
}

QString TzLinhaFerramenta::Registro() const
{
    QStringList t{Citar(FPrograma)};
    for (const Parte &p : FPartes)
        t << p.texto;
    return t.join(QLatin1Char(' '));
}

QStringList TzLinhaFerramenta::Argumentos() const
{
    QStringList t;
    for (const Parte &p : FPartes)
        t << p.valores;
    return t;
}

QHash<QString, QString> TzLinhaFerramenta::Ambiente() const
{
    QHash<QString, QString> a;
    // The flag, not the text, decides: an empty password given through Senha is still exported.
    if (FTemSenha)
        a.insert(QStringLiteral("ISC_PASSWORD"), FSenha);
    return a;
}

QString OpcaoPageSize(int _AIndice, const QString &_ATexto)
{
    if (_AIndice <= 0)
        return {};
    return QStringLiteral("-PAGE_SIZE ") + _ATexto;
}

TzLinhaFerramenta LinhaValidacao(const TzFerramentas &_AFerramentas, const QString &_ABanco)
{
    TzLinhaFerramenta l(_AFerramentas.Gfix);
    l.Chaves(QStringLiteral("-v -full -n"))
        .Arquivo(_ABanco)
        .Chaves(QStringLiteral("-user"))
        .Valor(_AFerramentas.Usuario);
    l.Senha(QStringLiteral("-password"), _AFerramentas.Senha);
    return l;
}

TzLinhaFerramenta LinhaConserto(const TzFerramentas &_AFerramentas, const QString &_ABanco)
{
    TzLinhaFerramenta l(_AFerramentas.Gfix);
    l.Chaves(QStringLiteral("-mend -full -ignore"))
        .Arquivo(_ABanco)
        .Chaves(QStringLiteral("-user"))
        .Valor(_AFerramentas.Usuario);
    l.Senha(QStringLiteral("-password"), _AFerramentas.Senha);
    return l;
}

TzLinhaFerramenta LinhaBackup(const TzFerramentas &_AFerramentas, const QString &_AChaves, const QString &_ABanco,
                              const QString &_ABackup)
{
    TzLinhaFerramenta l(_AFerramentas.Gbak);
    l.Chaves(QStringLiteral("-backup")).Chaves(_AChaves).Arquivo(_ABanco).Arquivo(_ABackup);
    l.Chaves(QStringLiteral("-USER")).Valor(_AFerramentas.Usuario).Senha(QStringLiteral("-PAS"), _AFerramentas.Senha);
    l.Chaves(QStringLiteral("-v -y")).Arquivo(_ABackup + QStringLiteral(".log"));
    return l;
}

TzLinhaFerramenta LinhaRestauracao(const TzFerramentas &_AFerramentas, const QString &_AChaves, const QString &_ABackup,
                                   const QString &_ABanco, const QString &_ALog)
{
    TzLinhaFerramenta l(_AFerramentas.Gbak);
    l.Chaves(_AChaves).Arquivo(_ABackup).Arquivo(_ABanco);
    l.Chaves(QStringLiteral("-USER")).Valor(_AFerramentas.Usuario).Senha(QStringLiteral("-PAS"), _AFerramentas.Senha);
    l.Chaves(_AFerramentas.PageSize)
        .Chaves(QStringLiteral("-v -y"))
        .Arquivo(_ALog.isEmpty() ? _ABanco + QStringLiteral(".log") : _ALog);
    return l;
}
