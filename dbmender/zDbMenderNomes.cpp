#include "dbmender/zDbMenderNomes.h"

#include "platform/zNomeTemporario.h"

#include <QFileInfo>

namespace {

bool extensaoEh(const QString &_ANome, const char *_AExtensao)
{
    return ExtensaoArquivo(_ANome).compare(QLatin1String(_AExtensao), Qt::CaseInsensitive) == 0;
}

// Scans backwards and stops at a separator, so a dot in a folder name is not taken for an
// extension: "/d.x/banco" gives -1, while "/d.x/banco.fdb" gives the position of the last dot.
qsizetype posicaoExtensao(const QString &_ANome)
{
    for (qsizetype i = _ANome.size() - 1; i >= 0; --i) {
        const QChar c = _ANome.at(i);
        if (c == QLatin1Char('.'))
            return i;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return -1;
}

// _AEntao quando a extensão é _ASe, senão _ASenao, na caixa da antiga: "ERP.FBK" volta a
// "ERP.FDB", não a um "ERP.fdb" ao lado (o Linux distingue as caixas).
QString trocarNaCaixa(const QString &_ANome, const char *_ASe, const char *_AEntao, const char *_ASenao)
{
    const QString antiga = ExtensaoArquivo(_ANome);
    const QString nova = QLatin1String(extensaoEh(_ANome, _ASe) ? _AEntao : _ASenao);
    return TrocarExtensao(_ANome, antiga.size() > 1 && antiga == antiga.toUpper() ? nova.toUpper() : nova);
}

} // namespace

bool EhBackup(const QString &_ANome) { return extensaoEh(_ANome, ".gbk") || extensaoEh(_ANome, ".fbk"); }

QString ExtensaoArquivo(const QString &_ANome)
{
    const qsizetype p = posicaoExtensao(_ANome);
    return p < 0 ? QString() : _ANome.mid(p);
}

QString TrocarExtensao(const QString &_ANome, const QString &_ANovaExtensao)
{
    const qsizetype p = posicaoExtensao(_ANome);
    // The new extension is appended as given, so it must bring its own dot. It may also carry a
    // suffix: "b.fdb" with "NOVO.fdb" becomes "bNOVO.fdb".
    return (p < 0 ? _ANome : _ANome.left(p)) + _ANovaExtensao;
}

QString NomeNoCaminho(const QString &_ACaminho)
{
    qsizetype p = _ACaminho.lastIndexOf(QLatin1Char('/'));
    // Backslash and colon count only when there is no "/". So "srv:C:\d\b.gdb" gives "b.gdb", and
    // with no separator p stays -1 and the whole text is returned.
    if (p < 0)
        p = std::max(_ACaminho.lastIndexOf(QLatin1Char('\\')), _ACaminho.lastIndexOf(QLatin1Char(':')));
    return _ACaminho.mid(p + 1);
}

bool ArquivoExiste(const QString &_ANome) { return !_ANome.isEmpty() && QFileInfo(_ANome).isFile(); }

QString ProximoNomeLivre(const QString &_ANome, const TzExisteArquivo &_AExiste)
{
    // Sem extensão o Windows ignora o ponto final de "B."; aqui os candidatos ficam B, B_1, ...
    const QString ext = ExtensaoArquivo(_ANome);
    const QString base = _ANome.left(_ANome.size() - ext.size());
    QString candidato = _ANome;
    // The name itself is tried first: if "B.fdb" and "B_1.fdb" exist, the result is "B_2.fdb". The
    // loop ends only when _AExiste answers false.
    for (int n = 1; _AExiste(candidato); ++n)
        candidato = base + QLatin1Char('_') + QString::number(n) + ext;
    return candidato;
}

QString NomeBackupRecuperacao(const QString &_ABanco)
{
    // Anything but .fdb falls back to .gbk here; NomeBackupReconstrucao has the opposite fallback,
    // .fbk, so the two differ for an unusual extension.
    return TrocarExtensao(_ABanco, extensaoEh(_ABanco, ".fdb") ? QStringLiteral(".fbk") : QStringLiteral(".gbk"));
}

QString NomeBancoNovo(const QString &_ABanco)
{
    return TrocarExtensao(_ABanco,
                          extensaoEh(_ABanco, ".fdb") ? QStringLiteral("NOVO.fdb") : QStringLiteral("NOVO.gdb"));
}

QString NomeBancoSemIndices(const QString &_ABanco)
{
    // Works on the new name, so "b.fdb" passes through "bNOVO.fdb" and ends as
    // "bNOVOSemIndices_nao_utilizar.fdb".
    return TrocarExtensao(NomeBancoNovo(_ABanco), extensaoEh(_ABanco, ".fdb")
                                                      ? QStringLiteral("SemIndices_nao_utilizar.fdb")
                                                      : QStringLiteral("SemIndices_nao_utilizar.gdb"));
}

QString PrefixoServidor(const QString &_ATexto)
{
    const qsizetype p = _ATexto.indexOf(QLatin1Char(':'));
    return p < 0 ? _ATexto : _ATexto.left(p);
}

TzTipoEntrada ClassificarEntrada(const QString &_ATexto, const TzExisteArquivo &_AExiste)
{
    if (_AExiste(_ATexto))
        return EhBackup(_ATexto) ? TzTipoEntrada::BackupLocal : TzTipoEntrada::BancoLocal;
    // Um prefixo de uma letra é a unidade de um caminho do Windows, não um servidor; aqui o
    // caminho local começa na raiz. Sem ":" não há servidor: é um arquivo que não existe (o
    // gbak o procuraria na pasta atual e deixaria um log na pasta do programa).
    if (PrefixoServidor(_ATexto).size() < 2 || !_ATexto.contains(QLatin1Char(':'))
        || _ATexto.startsWith(QLatin1Char('/')))
        return TzTipoEntrada::ArquivoInexistente;
    return EhBackup(_ATexto) ? TzTipoEntrada::BackupRemoto : TzTipoEntrada::BancoRemoto;
}

QString NomeBackupReconstrucao(const QString &_ABanco) { return trocarNaCaixa(_ABanco, ".gdb", ".gbk", ".fbk"); }

QString NomeBancoDoBackup(const QString &_ABackup) { return trocarNaCaixa(_ABackup, ".gbk", ".gdb", ".fdb"); }

QString NomeBackupRemoto(const QString &_ATexto, const QString &_ADirPrograma)
{
    QString gbk = NomeBackupReconstrucao(_ATexto);
    // Com porta ("srv/3050:"), a "/" do prefixo não é pasta: servidor, porta e ":" saem antes.
    const QString prefixo = PrefixoServidor(_ATexto);
    // For "srv/3050:b.fdb" the prefix has 8 characters, so mid(9) leaves "b.fbk". Without this cut
    // NomeNoCaminho would split at the "/" and return "3050:b.fbk".
    if (prefixo.contains(QLatin1Char('/')))
        gbk = gbk.mid(prefixo.size() + 1);
    return _ADirPrograma + NomeNoCaminho(gbk);
}

QString NomeBancoRestauradoRemoto(const QString &_ABackup) { return trocarNaCaixa(_ABackup, ".fbk", ".fdb", ".gdb"); }

QString NomeBancoVelho(const QString &_ABanco)
{
    return TrocarExtensao(_ABanco,
                          extensaoEh(_ABanco, ".fdb") ? QStringLiteral("VELHO.fdb") : QStringLiteral("VELHO.gdb"));
}

namespace {
QString comSufixo(const QString &_AAlvo, const QString &_ASufixo)
{
    const QString ext = ExtensaoArquivo(_AAlvo);
    // Keeps folder and extension, so the result sits beside the target: "/d/b.fdb" with "_falhou"
    // gives "/d/b_falhou.fdb".
    return _AAlvo.left(_AAlvo.size() - ext.size()) + _ASufixo + ext;
}
} // namespace

QString NomeTemporarioRestauracao(const QString &_AAlvo, const TzExisteArquivo &_AExiste)
{
    const QFileInfo alvo(_AAlvo);
    QString r;
    do
        r = alvo.path() + QLatin1Char('/') + zNomeTemporario::NovoNome(alvo.fileName());
    while (_AExiste(r));
    return r;
}

QString NomeCopiaSegura(const QString &_ABanco, const TzExisteArquivo &_AExiste)
{
    return ProximoNomeLivre(comSufixo(_ABanco, QStringLiteral("_copia_segura")), _AExiste);
}

QString NomeAntesDaRestauracao(const QString &_ABanco)
{
    return comSufixo(_ABanco, QStringLiteral("_antes_da_restauracao"));
}

QString NomeRestauracaoFalhou(const QString &_AAlvo, const TzExisteArquivo &_AExiste)
{
    return ProximoNomeLivre(comSufixo(_AAlvo, QStringLiteral("_falhou")), _AExiste);
}

QString NomeBancoRecuperado(const QString &_ABanco, const TzExisteArquivo &_AExiste)
{
    return ProximoNomeLivre(comSufixo(_ABanco, QStringLiteral("RECUPERADO")), _AExiste);
}

QString NomeChavesVioladas(const QString &_ABanco, const TzExisteArquivo &_AExiste)
{
    return ProximoNomeLivre(TrocarExtensao(_ABanco, QStringLiteral("_chaves_violadas.txt")), _AExiste);
}
