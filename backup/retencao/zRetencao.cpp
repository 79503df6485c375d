#include "backup/retencao/zRetencao.h"

#include "platform/zErroSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Cabecalho = QStringLiteral("==== zMalveroBackup ====");
const QString PrefixoFTP = QStringLiteral("ftp://");

QString CaminhoDoJob(const QString &_AJob) { return QDir::cleanPath(QFileInfo(_AJob).absoluteFilePath()); }

// Absoluta, com "/" no fim e sem "." nem ".." nem "//": nada do registro sai da pasta escrita.
bool PastaLimpa(const QString &_APasta)
{
    if (_APasta == QLatin1String("/"))
        return true;
    return _APasta.startsWith(u'/') && _APasta.endsWith(u'/') && QDir::cleanPath(_APasta) + u'/' == _APasta;
}

QString Valor(const QString &_ALinha, const QString &_APrefixo)
{
    return _ALinha.startsWith(_APrefixo) ? _ALinha.mid(_APrefixo.size()) : QString();
}

// O bloco de uma execução enquanto é lido.
struct TzBloco
{
    QDateTime Data;
    QString Job;
    QHash<int, QString> Pastas;
    QList<QPair<int, QString>> Guardados;
    QString Servidor;
    QString PastaFtp;
    QStringList Enviados;
    QStringList Apagados; // caminhos inteiros: pasta ou LocalFTP + nome
    bool Fechado = false; // depois de "Erros:" e afins, nada é do registro
};

void Acrescentar(QList<TzGuardadoRetencao> &_ALista, const QDateTime &_AData, const QString &_ALocal,
                 const QString &_ANome)
{
    if (NomeRetencaoSeguro(_ANome))
        _ALista.append({_AData, _ALocal, _ANome});
}

void FecharBloco(const TzBloco &_ABloco, const QString &_AJob, TzHistoricoRetencao &_AHistorico)
{
    if (!_ABloco.Data.isValid() || _ABloco.Job.isEmpty() || CaminhoDoJob(_ABloco.Job) != _AJob)
        return;
    for (const auto &[linha, nome] : _ABloco.Guardados) {
        const QString pasta = _ABloco.Pastas.value(linha);
        if (PastaLimpa(pasta))
            Acrescentar(_AHistorico.Guardados, _ABloco.Data, pasta, nome);
    }
    if (!_ABloco.Servidor.isEmpty())
        for (const QString &nome : _ABloco.Enviados)
            Acrescentar(_AHistorico.Guardados, _ABloco.Data, LocalFTP(_ABloco.Servidor, _ABloco.PastaFtp), nome);
    for (const QString &caminho : _ABloco.Apagados) {
        const qsizetype barra = caminho.lastIndexOf(u'/');
        const QString local = caminho.left(barra + 1);
        if (barra >= 0 && (EhLocalFTP(local) || PastaLimpa(local)))
            Acrescentar(_AHistorico.Apagados, _ABloco.Data, local, caminho.mid(barra + 1));
    }
}

void LerLinha(const QString &_ALinha, TzBloco &_ABloco)
{
    static const QRegularExpression destino(
        QStringLiteral("^Destino \\[(\\d+)\\]: (.*) \\| (?:onde os arquivos são feitos|copiados: \\d+ de \\d+)$"));
    static const QRegularExpression guardado(QStringLiteral("^Guardado \\[(\\d+)\\]: (.*)$"));
    if (_ALinha.startsWith(QLatin1String("Erros:")) || _ALinha.startsWith(QLatin1String("Resultado: "))
        || _ALinha.startsWith(QLatin1String("Aviso de falha por e-mail: "))) {
        _ABloco.Fechado = true;
    } else if (_ALinha.startsWith(QStringLiteral("Início: "))) {
        _ABloco.Data =
            QDateTime::fromString(Valor(_ALinha, QStringLiteral("Início: ")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (_ALinha.startsWith(QLatin1String("Job: "))) {
        _ABloco.Job = Valor(_ALinha, QStringLiteral("Job: "));
    } else if (const auto d = destino.match(_ALinha); d.hasMatch()) {
        _ABloco.Pastas.insert(d.captured(1).toInt(), d.captured(2));
    } else if (const auto g = guardado.match(_ALinha); g.hasMatch()) {
        _ABloco.Guardados.append({g.captured(1).toInt(), g.captured(2)});
    } else if (_ALinha.startsWith(QLatin1String("FTP servidor: "))) {
        _ABloco.Servidor = Valor(_ALinha, QStringLiteral("FTP servidor: "));
    } else if (_ALinha.startsWith(QLatin1String("FTP pasta: "))) {
        _ABloco.PastaFtp = Valor(_ALinha, QStringLiteral("FTP pasta: "));
    } else if (_ALinha.startsWith(QLatin1String("Enviado FTP: "))) {
        _ABloco.Enviados.append(Valor(_ALinha, QStringLiteral("Enviado FTP: ")));
    } else if (_ALinha.startsWith(QLatin1String("Apagado: "))) {
        _ABloco.Apagados.append(Valor(_ALinha, QStringLiteral("Apagado: ")));
    } else if (_ALinha.startsWith(QLatin1String("Apagado do FTP: "))) {
        _ABloco.Apagados.append(Valor(_ALinha, QStringLiteral("Apagado do FTP: ")));
    }
}

} // namespace

std::optional<int> DiasManter(const QString &_ATexto)
{
    const QString t = _ATexto.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int dias = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return dias;
}

std::optional<QString> ProblemaManterDias(const QString &_ATexto)
{
    if (DiasManter(_ATexto))
        return std::nullopt;
    return QStringLiteral("Valor inválido em \"Manter backups por (dias)\" (%1): \"%2\". Informe um número inteiro "
                          "de dias; vazio ou 0 mantém todos os backups.")
        .arg(ChaveManterDias, _ATexto);
}

QString LocalFTP(const QString &_AServidor, const QString &_APasta)
{
    const bool semBarra = _APasta.isEmpty() || _APasta.endsWith(u'/');
    return PrefixoFTP + _AServidor.toLower() + u'/' + _APasta + (semBarra ? QString() : QStringLiteral("/"));
}

bool EhLocalFTP(const QString &_ALocal) { return _ALocal.startsWith(PrefixoFTP); }

std::optional<QString> PastaDoLocalFTP(const QString &_ALocal, const QString &_AServidor)
{
    const QString inicio = PrefixoFTP + _AServidor.toLower() + u'/';
    if (!_ALocal.startsWith(inicio))
        return std::nullopt;
    return _ALocal.mid(inicio.size());
}

bool NomeRetencaoSeguro(const QString &_ANome)
{
    if (_ANome.isEmpty() || _ANome == QLatin1String(".") || _ANome == QLatin1String("..") || _ANome.contains(u'/')
        || _ANome.contains(u'\\'))
        return false;
    for (const QChar c : _ANome)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

TzHistoricoRetencao LerHistoricoRetencao(const QString &_ATexto, const QString &_AJob)
{
    const QString job = CaminhoDoJob(_AJob);
    TzHistoricoRetencao r;
    std::optional<TzBloco> bloco;
    for (QString linha : _ATexto.split(u'\n')) {
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        if (linha == Cabecalho) {
            if (bloco)
                FecharBloco(*bloco, job, r);
            bloco.emplace();
        } else if (bloco && !bloco->Fechado) {
            LerLinha(linha, *bloco);
        }
    }
    if (bloco)
        FecharBloco(*bloco, job, r);
    return r;
}

QList<TzAlvoRetencao> AlvosRetencao(const TzHistoricoRetencao &_AHistorico, const QDateTime &_ALimite,
                                    const QSet<QString> &_AAtuais)
{
    // A execução mais recente de cada (lugar, nome) decide: um nome fixo que a de ontem gravou
    // de novo não sai pelo registro de um mês atrás.
    const auto chave = [](const TzGuardadoRetencao &_AG) { return _AG.Local + u'\n' + _AG.Nome; };
    QHash<QString, QDateTime> gravado;
    QHash<QString, QDateTime> apagado;
    QList<TzAlvoRetencao> ordem;
    for (const auto &g : _AHistorico.Guardados) {
        QDateTime &d = gravado[chave(g)];
        if (!d.isValid())
            ordem.append({g.Local, g.Nome});
        if (!d.isValid() || g.Data > d)
            d = g.Data;
    }
    for (const auto &a : _AHistorico.Apagados) {
        QDateTime &d = apagado[chave(a)];
        if (!d.isValid() || a.Data > d)
            d = a.Data;
    }
    QList<TzAlvoRetencao> r;
    for (const TzAlvoRetencao &a : ordem) {
        const QString k = a.Local + u'\n' + a.Nome;
        const QDateTime g = gravado.value(k);
        const QDateTime x = apagado.value(k);
        if (g < _ALimite && !(x.isValid() && x >= g) && !_AAtuais.contains(a.Nome))
            r.append(a);
    }
    return r;
}

QString ApagarGuardado(const QString &_APasta, const QString &_ANome, bool *_AApagou)
{
    *_AApagou = false;
    if (!NomeRetencaoSeguro(_ANome) || !PastaLimpa(_APasta))
        return QStringLiteral("nome ou pasta inválidos no registro");
    const int pasta = ::open(QFile::encodeName(_APasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta < 0)
        return errno == ENOENT || errno == ENOTDIR ? QString() : TextoErroSistema(errno);
    const QByteArray nome = QFile::encodeName(_ANome);
    QString erro;
    struct stat st
    {
    };
    if (::fstatat(pasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            erro = TextoErroSistema(errno);
    } else if (!S_ISREG(st.st_mode)) {
        // Um link ou uma pasta com o nome de um backup não é o backup que foi feito.
        erro = QStringLiteral("não é um arquivo comum (link, pasta ou outro tipo); deixado no lugar");
    } else if (::unlinkat(pasta, nome.constData(), 0) == 0) {
        *_AApagou = true;
    } else if (errno != ENOENT) {
        erro = TextoErroSistema(errno);
    }
    ::close(pasta);
    return erro;
}
