/*
 * Opens a backup archive, describes it and restores chosen entries. The constructor does the
 * checking: it locates the pieces, compares the checksum, detects the format from the first bytes
 * and reads the contents, so an object that exists has a readable listing. A checksum mismatch
 * does not throw; callers must look at Sha256() before restoring. Restaurar() extracts ordinary
 * files first, then takes the Firebird backups one by one through a temporary folder into new
 * databases. The report gathers both results and decides whether the whole run succeeded.
 */
#include "backup/janela/zRestauracaoBackup.h"

#include "backup/compactacao/zExtracaoSegura.h"
#include "backup/compactacao/zLeitura7Zip.h"
#include "backup/compactacao/zLeituraZip.h"
#include "platform/zPastaPrivada.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace {

// Goes by the content, not by the extension, because a first piece may be named .001. A file
// shorter than the signature matches neither format and ends in the exception.
TzFormatoArquivo FormatoDoInicio(const QString &_APrimeira)
{
    QFile f(_APrimeira);
    if (!f.open(QIODevice::ReadOnly))
        throw EzArquivoIlegivel(QStringLiteral("Não foi possível abrir ") + _APrimeira + QStringLiteral(": ")
                                + f.errorString());
    const QByteArray inicio = f.read(6);
    if (inicio.startsWith("PK"))
        return TzFormatoArquivo::Zip;
    // The 7z signature takes six bytes, hence the read of six; a zip is recognised by its first
    // two.
    if (inicio == QByteArray("7z\xBC\xAF\x27\x1C", 6))
        return TzFormatoArquivo::SeteZip;
    throw EzArquivoIlegivel(QStringLiteral("Não é um zip nem um 7z: ") + _APrimeira);
}

} // namespace

QString TextoTamanho(qint64 _ABytes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(_ABytes) + QStringLiteral(" bytes");
}

QString TextoTamanhoEntrada(const TzEntradaArquivo &_AEntrada)
{
    return _AEntrada.Tipo == TzTipoEntrada::Arquivo ? TextoTamanho(_AEntrada.Tamanho)
           : _AEntrada.Tipo == TzTipoEntrada::Pasta ? QStringLiteral("(pasta)")
                                                    : QStringLiteral("(atalho)");
}

TzRestauracaoBackup::TzRestauracaoBackup(const QString &_AArquivo, const QString &_ASenha,
                                         const QString &_APrograma7Zip)
    : FPecas(LocalizarPecas(_AArquivo))
{
    // value(0) gives an empty path when the list has no pieces, which does not exist as a file;
    // past this test, first() and last() are valid.
    if (!QFile::exists(FPecas.Pecas.value(0)))
        throw EzArquivoIlegivel(QStringLiteral("Arquivo não encontrado: ") + _AArquivo);
    if (!FPecas.Faltando.isEmpty())
        throw EzArquivoIlegivel(QStringLiteral("Peça faltando: ") + FPecas.Faltando.join(QStringLiteral(", ")));
    // Comes before the contents are parsed, but only records the result, so the caller can still
    // show what the checksum said.
    FSha256 = ConferirSha256(FPecas.Arquivo, FPecas.Pecas);
    try {
        if (FormatoDoInicio(FPecas.Pecas.first()) == TzFormatoArquivo::Zip) {
            // FZip stays null for a 7z, and Restaurar() relies on that to choose the extractor.
            FZip = std::make_unique<TzZipLido>(FPecas);
            FConteudo = FZip->Conteudo();
        } else {
            F7Zip = {_APrograma7Zip, FPecas.Pecas.first(), _ASenha};
            FConteudo = LerConteudo7Zip(F7Zip);
        }
    } catch (const EzArquivoIlegivel &e) {
        // Uma peça a menos no fim não deixa lacuna nos números: só o tamanho a denuncia.
        if (!e.Senha() && FPecas.UltimaCheia())
            throw EzArquivoIlegivel(e.Mensagem() + QStringLiteral("; a peça seguinte a ") + FPecas.Pecas.last()
                                    + QStringLiteral(" pode estar faltando"));
        // Passes on the original exception, with its Senha() mark, which callers use to tell a
        // password problem from an unreadable archive.
        throw;
    }
}

// Defined here because the header only forward-declares TzZipLido, and unique_ptr needs the
// complete type to destroy it.
TzRestauracaoBackup::~TzRestauracaoBackup() = default;

QString TzRestauracaoBackup::TextoSha256() const
{
    // The order matters: a missing file and a reading error are told apart before Confere() is
    // asked, so neither is shown as a mismatch.
    if (!FSha256.Existe)
        return QStringLiteral("Sem ") + FPecas.Arquivo + QStringLiteral(".sha256: bytes não conferidos.");
    if (!FSha256.Erro.isEmpty())
        return FPecas.Arquivo + QStringLiteral(".sha256 ") + FSha256.Erro;
    if (!FSha256.Confere())
        return QStringLiteral("SHA-256 não confere: o compactado não é o que a execução gravou (esperado ")
               + FSha256.Esperado + QStringLiteral(", lido ") + FSha256.Calculado + QLatin1Char(')');
    return QStringLiteral("SHA-256 confere: ") + FSha256.Calculado;
}

QString TzRestauracaoBackup::TextoConteudo() const
{
    QStringList bancos, arquivos;
    for (const TzEntradaArquivo &e : FConteudo.Entradas) {
        const QString linha = QStringLiteral("  ") + e.Exibicao() + QStringLiteral("  ") + TextoTamanhoEntrada(e);
        (e.EhBackupFirebird() ? bancos : arquivos) << linha;
    }
    QString t = QStringLiteral("Bancos:\n") + (bancos.isEmpty() ? QStringLiteral("  nenhum") : bancos.join('\n'));
    t += QStringLiteral("\nArquivos:\n") + (arquivos.isEmpty() ? QStringLiteral("  nenhum") : arquivos.join('\n'));
    return t;
}

// Files are extracted in a single call, databases one at a time. A failure in one database is
// recorded and the loop goes on; a cancellation ends it. What was done until then stays in the
// report.
TzRelatorioRestauracao TzRestauracaoBackup::Restaurar(const QList<TzEntradaArquivo> &_AEscolhidas,
                                                      const QString &_APasta,
                                                      const TzAndamentoExtracao &_AAndamento) const
{
    TzRelatorioRestauracao r;
    QList<TzEntradaArquivo> arquivos, bancos;
    for (const TzEntradaArquivo &e : _AEscolhidas)
        (e.EhBackupFirebird() ? bancos : arquivos) << e;
    // Cada extração conta do zero; quem acompanha vê os bytes de tudo o que foi escolhido.
    qint64 antes = 0;
    TzAndamentoExtracao andamento = _AAndamento;
    // Wrapped only when the caller gave a callback, so an absent one stays absent. If the files
    // took 100 bytes and the first database reports 40, the caller receives 140.
    if (_AAndamento.Bytes)
        andamento.Bytes = [&](qint64 _AFeitos) { _AAndamento.Bytes(antes + _AFeitos); };
    const auto cancelado = [&] { return _AAndamento.Cancelado && _AAndamento.Cancelado(); };
    const auto extrair = [&](const QList<TzEntradaArquivo> &_AEntradas, const QString &_ADestino) {
        return FZip ? ExtrairDoZip(*FZip, _AEntradas, _ADestino, andamento)
                    : ExtrairDo7Zip(F7Zip, _AEntradas, _ADestino, andamento);
    };
    r.Arquivos = extrair(arquivos, _APasta);
    // O gbak não para no meio: cada linha dele só deixa quem acompanha pedir o cancelamento,
    // que vale antes do banco seguinte.
    TzFerramentasVerificacao ferramentas;
    ferramentas.Linha = [&](const QString &) { cancelado(); };
    for (const TzEntradaArquivo &b : bancos) {
        // The lambda above holds this variable by reference, so it must be updated before the next
        // extraction starts.
        antes = r.Arquivos.Bytes;
        if (r.Arquivos.Cancelado || cancelado()) {
            r.Arquivos.Cancelado = true;
            break;
        }
        // O .FBK sai numa pasta privada da pasta escolhida; o banco novo nasce ao lado dela.
        const zPastaPrivada::TzPastaTemporaria trabalho(_APasta);
        const TzResultadoExtracao x = extrair({b}, trabalho.Caminho());
        r.Arquivos.Bytes += x.Bytes;
        // Cannot erase an earlier cancellation, because the loop has already left in that case.
        r.Arquivos.Cancelado = x.Cancelado;
        if (!x.Tudo()) {
            r.Arquivos.Falhas << x.Falhas;
            // Without a complete extraction there is nothing to hand to the database restoration,
            // so no entry is added to Bancos; the failures tell about it.
            continue;
        }
        if (_AAndamento.Status)
            _AAndamento.Status(QStringLiteral("Restaurando o banco: ") + b.Exibicao());
        // Rebuilds the extracted file's path from the entry name, split into parts by
        // CaminhoDaEntrada().
        const QString fbk = trabalho.Caminho() + QFile::decodeName(JuntarPartes(CaminhoDaEntrada(b.Nome).Partes));
        // A negative time is raised to 0, so an entry with -1 is dated at the start of 1970 UTC.
        r.Bancos << RestaurarBancoNovo(fbk, b.Exibicao(), QDateTime::fromSecsSinceEpoch(qMax<qint64>(0, b.HoraUnix)),
                                       _APasta, ferramentas);
    }
    return r;
}

// A database with an empty Banco counts as failed. With no databases at all, the files alone
// decide.
bool TzRelatorioRestauracao::Tudo() const
{
    for (const TzBancoRestaurado &b : Bancos)
        if (b.Banco.isEmpty())
            return false;
    return Arquivos.Tudo();
}

QString TzRelatorioRestauracao::Texto() const
{
    QString t;
    for (const TzBancoRestaurado &b : Bancos)
        t += b.Texto() + QLatin1Char('\n');
    t += QStringLiteral("Arquivos restaurados: %1 (%2)\n")
             .arg(Arquivos.Restaurados.size())
             .arg(TextoTamanho(Arquivos.Bytes));
    if (!Arquivos.Falhas.isEmpty())
        t += QStringLiteral("Não restaurados: %1\n  ").arg(Arquivos.Falhas.size())
             + Arquivos.Falhas.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    if (Arquivos.Cancelado)
        t += QStringLiteral("Cancelado: o que faltava não foi restaurado.\n");
    // The last line depends on Tudo(), the same test that gives the command line its exit code.
    t += Tudo() ? QStringLiteral("Resultado: tudo restaurado.") : QStringLiteral("Resultado: FALHA.");
    return t;
}
