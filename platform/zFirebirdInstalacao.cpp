/*
 * Finds the Firebird instance folder, its firebird.conf and the client library by probing the file
 * system and the dynamic loader. The places to probe travel in a TzLocaisFirebird, and the
 * overloads without one fill it from LocaisPadrao. The first place that matches wins, and among
 * versioned folders the highest number does. Nothing is cached, so each call probes again.
 */
#include "platform/zFirebirdInstalacao.h"

#include "platform/zCaminhos.h"

#include <QDir>
#include <QFileInfo>
#include <QVersionNumber>

#include <dlfcn.h>
#include <link.h>

#ifndef ZM_MULTIARCH
#define ZM_MULTIARCH ""
#endif

namespace zFirebirdInstalacao {
namespace {

// Só nomes que são inteiramente um número de versão ("3.0", "4.0"); nulo nos outros.
QVersionNumber versaoDoNome(const QString &_ANome)
{
    qsizetype resto = 0;
    const QVersionNumber v = QVersionNumber::fromString(_ANome, &resto);
    // fromString stops at the first character that is not part of a version: "3.0" is consumed
    // whole (3 of 3), while "3.0-old" stops at 3 of 7 and gives null.
    return resto == _ANome.size() ? v : QVersionNumber();
}

// A instância de versão mais alta sob <raiz>/firebird/.
void MaiorVersao(const QString &_ARaiz, QString &_AMelhor, QVersionNumber &_AVersaoMelhor)
{
    const QDir dir(_ARaiz + QStringLiteral("/firebird"));
    for (const QString &nome : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber v = versaoDoNome(nome);
        if (v.isNull())
            continue;
        // Compared as numbers, so 10.0 beats 9.0, which a text comparison would reverse.
        if (_AMelhor.isEmpty() || v > _AVersaoMelhor) {
            _AMelhor = dir.filePath(nome) + QLatin1Char('/');
            _AVersaoMelhor = v;
        }
    }
}

} // namespace

TzLocaisFirebird LocaisPadrao()
{
    TzLocaisFirebird l;
    l.Variavel = qEnvironmentVariable("FIREBIRD");
    l.DirOpt = QStringLiteral("/opt/firebird/");
    l.DirLib = QStringLiteral("/usr/lib");
    l.Multiarch = QString::fromLatin1(ZM_MULTIARCH);
    l.DirEtc = QStringLiteral("/etc/firebird");
    return l;
}

QString DiretorioInstanciaFirebird(const TzLocaisFirebird &_ALocais)
{
    // The variable wins without a check that the folder exists.
    if (!_ALocais.Variavel.isEmpty())
        return zCaminhos::IncluirBarra(_ALocais.Variavel);

    const QString opt = zCaminhos::IncluirBarra(_ALocais.DirOpt);
    // Without the empty test, an empty DirOpt would look for firebird.conf in the current folder.
    if (!opt.isEmpty() && QFileInfo(opt + QStringLiteral("firebird.conf")).isFile())
        return opt;

    QString melhor;
    QVersionNumber versaoMelhor;
    if (!_ALocais.Multiarch.isEmpty()) {
        MaiorVersao(_ALocais.DirLib + QLatin1Char('/') + _ALocais.Multiarch, melhor, versaoMelhor);
    } else {
        // Sem multiarch conhecida: qualquer <DirLib>/<triplet>/firebird/.
        const QDir lib(_ALocais.DirLib);
        // melhor and versaoMelhor carry over from one folder to the next, so the result is the
        // highest version across them.
        for (const QString &m : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            MaiorVersao(lib.filePath(m), melhor, versaoMelhor);
    }
    return melhor;
}

QString DiretorioInstanciaFirebird() { return DiretorioInstanciaFirebird(LocaisPadrao()); }

QString ArquivoConfFirebird(const QString &_ADirInstancia, const TzLocaisFirebird &_ALocais)
{
    const QString dir = zCaminhos::IncluirBarra(_ADirInstancia);
    const QFileInfo conf(dir + QStringLiteral("firebird.conf"));
    // isFile follows links, so a link whose target is gone fails here and goes on to the DirEtc
    // lookup.
    if (conf.isFile())
        return conf.isSymLink() ? conf.canonicalFilePath() : conf.filePath();

    // .../firebird/<versão>/ sem o link: o arquivo do pacote em /etc.
    const QDir instancia(dir);
    // For /usr/lib/x/firebird/3.0/ the version is "3.0" and the parent is "firebird", which leads
    // to /etc/firebird/3.0/firebird.conf.
    const QString versao = instancia.dirName();
    QDir pai(instancia);
    if (!_ALocais.DirEtc.isEmpty() && pai.cdUp() && pai.dirName() == QLatin1String("firebird")
        && !versaoDoNome(versao).isNull()) {
        const QFileInfo etc(zCaminhos::IncluirBarra(_ALocais.DirEtc) + versao + QStringLiteral("/firebird.conf"));
        if (etc.isFile())
            return etc.filePath();
    }
    return conf.filePath();
}

QString ArquivoConfFirebird(const QString &_ADirInstancia)
{
    return ArquivoConfFirebird(_ADirInstancia, LocaisPadrao());
}

QString CaminhoClienteFirebird()
{
    const QString nome = QString::fromLatin1(NomeClienteFirebird);
    const QString local = zCaminhos::DirPrograma() + nome;
    if (QFileInfo(local).isFile())
        return local;

    // O caminho que o carregador dinâmico resolve (LD_LIBRARY_PATH, cache do ldconfig ...).
    void *h = dlopen(NomeClienteFirebird, RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD found nothing, so the library is not in the process yet and is loaded just to
    // learn its path.
    if (!h)
        h = dlopen(NomeClienteFirebird, RTLD_LAZY | RTLD_LOCAL);
    if (!h)
        return {};
    QString caminho;
    link_map *mapa = nullptr;
    if (dlinfo(h, RTLD_DI_LINKMAP, &mapa) == 0 && mapa && mapa->l_name && *mapa->l_name)
        caminho = QFile::decodeName(mapa->l_name);
    // l_name belongs to the loaded library, so the path is copied before this close. The close
    // balances either dlopen, since RTLD_NOLOAD also adds a reference.
    dlclose(h);
    return caminho;
}

} // namespace zFirebirdInstalacao
