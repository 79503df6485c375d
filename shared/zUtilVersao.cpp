/*
 * Finds which Firebird version a file carries, builds names that include a version, and replaces a
 * tool or message file while trying to keep the old one under its versioned name. The search for a
 * stored copy and the replacement both build names with NomeComVersao, so a copy saved by one can
 * be found by the other. Both also resolve a bare base or target name against the program folder.
 * Reading a version gives empty text, not an exception, when the file cannot be opened or has no
 * known mark.
 */
#include "shared/zUtilVersao.h"

#include "platform/zCaminhos.h"
#include "platform/zCodificacao.h"
#include "platform/zFirebirdInstalacao.h"
#include "shared/zExcecao.h"
#include "shared/zListarArquivos.h"
#include "shared/zMarcaFirebird.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Impressão digital do firebird.msg: o byte 4 lido em Windows-1252. A primeira linha vence.
struct TzDigitalMsg
{
    char16_t Caractere;
    const char *Versao;
};

// The values are UTF-16 units after decoding, not raw bytes: byte 0x9C in Windows-1252 becomes
// 0x0153 here.
constexpr TzDigitalMsg DigitaisMsg[] = {
    {0x00AC, "1.5"},   {0x00D0, "2.0"},   {0x0153, "2.1.0"}, {0x00D4, "2.1.2"}, {0x00C8, "2.1.3"},
    {0x00F4, "2.5.0"}, {0x003C, "2.5.1"}, {0x0004, "2.5.2"}, {0x00B0, "2.5.5"},
};

} // namespace

QString VersaoArquivo(const QString &_AArquivo)
{
    QString caminho = _AArquivo;
    // O nome puro da biblioteca cliente: a cópia que o programa carregaria.
    if (caminho == QLatin1String(zFirebirdInstalacao::NomeClienteFirebird))
        caminho = zFirebirdInstalacao::CaminhoClienteFirebird();
    if (caminho.isEmpty())
        return {};
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // One searcher receives the 64 KB pieces in file order and reading stops at the first hit. A
    // read error ends the loop just as the end of the file does.
    TzProcuraMarcaFirebird procura;
    QByteArray pedaco(64 * 1024, Qt::Uninitialized);
    while (!procura.Achou()) {
        const qint64 n = f.read(pedaco.data(), pedaco.size());
        if (n <= 0)
            break;
        procura.Alimentar(QByteArrayView(pedaco.constData(), n));
    }
    // Runs on both exits of the loop, after the last piece and before the version is asked for.
    procura.Terminar();
    return procura.Versao();
}

QString VersaoArquivoMsg(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray inicio = f.read(8);
    // Only index 4 matters, so five bytes are enough; a shorter file would leave mid(4, 1) empty
    // and at(0) out of range.
    if (inicio.size() < 5)
        return {};
    const QChar c = zCodificacao::DeWindows1252(inicio.mid(4, 1)).at(0);
    for (const TzDigitalMsg &d : DigitaisMsg)
        if (c == QChar(d.Caractere))
            return QString::fromLatin1(d.Versao);
    return {};
}

namespace {

struct TzPartesNome
{
    QString Pasta;    // com "/" no fim, ou vazia
    QString Nome;     // sem extensão
    QString Extensao; // com o ponto, ou vazia
};

TzPartesNome PartesNome(const QString &_AArquivo)
{
    TzPartesNome p;
    // Without a slash this is -1, so left(0) gives an empty folder and mid(0) the whole name.
    const qsizetype barra = _AArquivo.lastIndexOf(QLatin1Char('/'));
    p.Pasta = _AArquivo.left(barra + 1);
    const QString nome = _AArquivo.mid(barra + 1);
    // Searched in the name alone, so a dot in a folder does not count: "/opt/fb.3/gbak" has no
    // extension.
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    p.Nome = ponto < 0 ? nome : nome.left(ponto);
    p.Extensao = ponto < 0 ? QString() : nome.mid(ponto);
    return p;
}

// Nome sem pasta fica na pasta do programa.
QString NaPastaDoPrograma(const QString &_AArquivo)
{
    return _AArquivo.contains(QLatin1Char('/')) ? _AArquivo : zCaminhos::DirPrograma() + _AArquivo;
}

bool ExisteArquivo(const QString &_AArquivo) { return QFileInfo(_AArquivo).isFile(); }

// Renomeia sem substituir um destino que exista, como no Windows; devolve errno (0 = certo).
int RenomearSemSubstituir(const QString &_ADe, const QString &_APara)
{
    // The check comes first because POSIX rename silently replaces an existing file. The link test
    // catches a dangling link, for which isFile() is false.
    if (ExisteArquivo(_APara) || QFileInfo(_APara).isSymLink())
        return EEXIST;
    if (::rename(QFile::encodeName(_ADe).constData(), QFile::encodeName(_APara).constData()) == 0)
        return 0;
    return errno;
}

} // namespace

QString NomeComVersao(const QString &_AArquivo, const QString &_AVersao, int _ASequencia)
{
    const TzPartesNome p = PartesNome(_AArquivo);
    QString r = p.Pasta + p.Nome + QLatin1Char('_') + _AVersao;
    // With "gbak.exe", "2.5" and 2 the result is "gbak_2.5-2.exe"; zero adds no number.
    if (_ASequencia > 0)
        r += QLatin1Char('-') + QString::number(_ASequencia);
    return r + p.Extensao;
}

QString ArquivoVersaoAproximada(const QString &_AVersao, const QString &_AArquivoBase)
{
    if (_AVersao.isEmpty())
        return {};
    const QString base = NaPastaDoPrograma(_AArquivoBase);
    const TzPartesNome p = PartesNome(base);
    const QStringList partes = _AVersao.split(QLatin1Char('.'));
    QString aproximado;
    // Drops one part per turn: "3.0.11.33637" tries gbak_3.0.11.33637, gbak_3.0.11, gbak_3.0 and
    // gbak_3. When the version has fewer than four parts, the first turns just repeat the same
    // prefix.
    for (int k = 4; k >= 1; --k) {
        const QString prefixo = partes.mid(0, k).join(QLatin1Char('.'));
        const QString candidato = NomeComVersao(base, prefixo);
        // Um nome exato, mesmo com menos partes, vence uma cópia aproximada achada antes.
        if (ExisteArquivo(candidato))
            return candidato;
        // The approximate copy from the longest prefix is kept; from here on the shorter prefixes
        // are only tested for an exact name.
        if (!aproximado.isEmpty())
            continue;
        TzListaNumerada achados;
        // The "*" follows the prefix directly, so gbak_3.0* matches gbak_3.0.11 and also
        // gbak_3.05.
        ListarArquivos(p.Pasta, p.Nome + QLatin1Char('_') + prefixo + QLatin1Char('*') + p.Extensao, QString(),
                       &achados, nullptr, 0);
        if (achados.isEmpty())
            continue;
        QStringList caminhos;
        for (const TzItemNumerado &a : achados)
            caminhos << a.Texto;
        std::sort(caminhos.begin(), caminhos.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        aproximado = caminhos.last();
    }
    return aproximado;
}

void RenomearArqVerAproximada(const QString &_AAlvo, const QString &_AOrigem, bool _AMensagemLonga)
{
    if (_AAlvo.isEmpty() || _AOrigem.isEmpty())
        return;
    const QString alvo = NaPastaDoPrograma(_AAlvo);
    if (!ExisteArquivo(_AOrigem))
        throw EzErro(QStringLiteral("RenomearArqVerAproximada: Arquivo não existe: ") + _AOrigem);

    const TzPartesNome p = PartesNome(alvo);
    // The version is that of the file being replaced, not of the new one, and must be read before
    // the copy overwrites it. The extension decides which reader is used.
    const QString versao = p.Extensao.compare(QLatin1String(".msg"), Qt::CaseInsensitive) == 0 ? VersaoArquivoMsg(alvo)
                                                                                               : VersaoArquivo(alvo);
    // If the version could not be read, the name merely ends in "_" before the extension, as in
    // "gbak_".
    QString guardado = NomeComVersao(alvo, versao);

    // A cópia de segurança pode falhar: o que importa é pôr a origem no lugar.
    (void)CopiarArquivo(alvo, guardado, false);
    if (CopiarArquivo(_AOrigem, alvo, false))
        return;

    // Alvo em uso (programa rodando): tira o alvo do caminho com outro nome e copia de novo.
    QFile::remove(guardado);
    int sequencia = 0;
    // At most 31 tries. A denied permission ends the loop because waiting would not cure it. If
    // the backup name is still taken, the next number is tried (-1, -2 and so on); any other
    // failure waits 100 ms, about 3 seconds in total.
    for (int tentativa = 0; tentativa < 31; ++tentativa) {
        const int erro = RenomearSemSubstituir(alvo, guardado);
        if (erro == 0 || erro == EACCES || erro == EPERM)
            break;
        if (ExisteArquivo(guardado)) {
            guardado = NomeComVersao(alvo, versao, ++sequencia);
            QFile::remove(guardado);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // Leaving the loop does not prove that the rename worked; this copy decides whether the
    // replacement succeeded.
    if (CopiarArquivo(_AOrigem, alvo, false))
        return;
    // Fetched right after the failed copy, before the message code has a chance to change the last
    // error.
    const QString erro = TextoUltimoErroWindows();
    if (!_AMensagemLonga) {
        MostrarMensagem(QStringLiteral("RenomearArqVerAproximada: ") + erro);
        return;
    }
    // Falha no arquivo de mensagens fica em silêncio.
    if (QFileInfo(alvo).fileName().compare(QLatin1String("firebird.msg"), Qt::CaseInsensitive) == 0)
        return;
    MostrarMensagem(QStringLiteral("RenomearArqVerAproximada: ") + erro + QStringLiteral("\r\n\r\n")
                    + QStringLiteral("Impossível copiar o arquivo ") + _AOrigem + QStringLiteral(" para ") + alvo
                    + QStringLiteral(".\r\n")
                    + QStringLiteral("Solicite ao administrador copiar manualmente o arquivo ou liberar permissão "
                                     "total na pasta para o sistema funcionar corretamente."));
}
