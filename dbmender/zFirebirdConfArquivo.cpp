/*
 * Loads a firebird.conf as lines of text, lets callers read or change single keys, and writes it
 * back whole. DeBytes splits the decoded text into FLinhas and remembers the encoding; Bytes joins
 * the lines again for Gravar. The key functions search the list given by Linhas, and an index
 * found there stays valid for PorLinha, because lines are replaced or appended but not removed.
 * Changes stay in memory until Gravar runs. CopiarComData copies what is on disk, so it keeps the
 * previous content only when called before Gravar.
 */
#include "dbmender/zFirebirdConfArquivo.h"

#include "dbmender/zFirebirdConfCalculo.h"
#include "platform/zCodificacao.h"
#include "platform/zErroSistema.h"
#include "platform/zNomeTemporario.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Link simbólico (o firebird.conf do Debian aponta para /etc): trabalha no arquivo de verdade.
QString caminhoReal(const QString &_AArquivo)
{
    // canonicalFilePath is empty when the file does not exist or the link leads nowhere. The given
    // path is then kept, so the caller's next file operation is the one that fails.
    const QString c = QFileInfo(_AArquivo).canonicalFilePath();
    return c.isEmpty() ? _AArquivo : c;
}

// Linha da chave: a primeira que, aparada, começa por ela; -1 quando não há.
int indiceChave(const QStringList &_ALinhas, const QString &_AChave)
{
    // Commented lines do not match: "#ServerMode = Super" still starts with "#" after trimming.
    // When a key is repeated, the first line wins, for reading and for writing.
    for (int i = 0; i < _ALinhas.size(); ++i)
        if (_ALinhas.at(i).trimmed().startsWith(_AChave, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

TzArquivoConf TzArquivoConf::DeBytes(const QByteArray &_ABytes)
{
    TzArquivoConf a;
    zCodificacao::Bom bom = zCodificacao::Bom::Nenhum;
    const QString texto = zCodificacao::DecodificarComBom(_ABytes, &bom);
    switch (bom) {
    case zCodificacao::Bom::Utf8:
        a.FCodificacao = Codificacao::Utf8Bom;
        break;
    case zCodificacao::Bom::Utf16LE:
        a.FCodificacao = Codificacao::Utf16LE;
        break;
    case zCodificacao::Bom::Utf16BE:
        a.FCodificacao = Codificacao::Utf16BE;
        break;
    case zCodificacao::Bom::Nenhum:
        // Without a BOM the bytes themselves decide. Plain ASCII is valid UTF-8 too, so such a
        // file counts as Utf8, and Windows1252 is left for bytes that do not form valid UTF-8.
        a.FCodificacao = zCodificacao::EhUtf8Valido(_ABytes) ? Codificacao::Utf8 : Codificacao::Windows1252;
        break;
    }

    bool temFim = false;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        Linha l;
        l.texto = texto.mid(inicio, i - inicio);
        l.fim = c;
        // CR LF counts as one ending, and the extra step over LF avoids a false empty line.
        // "a\r\nb\n" gives "a" with "\r\n" and "b" with "\n".
        if (c == QLatin1Char('\r') && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n')) {
            l.fim += QLatin1Char('\n');
            ++i;
        }
        // The first ending found becomes the one for appended lines, so a CR LF file keeps getting
        // CR LF. With no ending at all, FFimPadrao stays "\n".
        if (!temFim) {
            a.FFimPadrao = l.fim;
            temFim = true;
        }
        a.FLinhas.append(l);
        inicio = i + 1;
    }
    // Text after the last ending becomes a line with an empty fim. A file that ends in a line
    // break gets no extra empty line, otherwise Linhas would show one that is not there.
    if (inicio < n)
        a.FLinhas.append(Linha{texto.mid(inicio), QString()});
    return a;
}

TzArquivoConf TzArquivoConf::Ler(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EzErro(QStringLiteral("Não foi possível ler ") + _AArquivo + QStringLiteral(": ") + f.errorString());
    return DeBytes(f.readAll());
}

QByteArray TzArquivoConf::Bytes() const
{
    QString texto;
    for (const Linha &l : FLinhas)
        texto += l.texto + l.fim;
    switch (FCodificacao) {
    case Codificacao::Utf8:
        return texto.toUtf8();
    case Codificacao::Utf8Bom:
        return zCodificacao::CodificarComBom(texto, zCodificacao::Bom::Utf8);
    case Codificacao::Utf16LE:
        return zCodificacao::CodificarComBom(texto, zCodificacao::Bom::Utf16LE);
    case Codificacao::Utf16BE:
        return zCodificacao::CodificarComBom(texto, zCodificacao::Bom::Utf16BE);
    case Codificacao::Windows1252:
        break;
    }
    return zCodificacao::ParaWindows1252(texto);
}

void TzArquivoConf::Gravar(const QString &_AArquivo) const
{
    // Nunca um firebird.conf pela metade: o novo nasce ao lado do arquivo de verdade (o link do
    // Debian continua levando a ele) com o dono e o modo do anterior, que o servidor precisa
    // ler, e só inteiro troca de nome por cima dele.
    const QString real = caminhoReal(_AArquivo);
    const QFileInfo info(real);
    const QString pasta = info.absolutePath();
    zNomeTemporario::RemoverSobras(pasta);
    struct stat st
    {
    };
    const QByteArray nomeReal = QFile::encodeName(real);
    // The file must already exist: its owner and mode are copied to the new one further down. This
    // stops before anything is created when they cannot be read.
    if (::stat(nomeReal.constData(), &st) != 0)
        FalharArquivo(QStringLiteral("Não foi possível gravar %1:"), _AArquivo, errno);
    const int dir = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        FalharArquivo(QStringLiteral("Não foi possível gravar %1:"), _AArquivo, errno);
    const zNomeTemporario::TzCriado novo = zNomeTemporario::CriarTravado(dir, info.fileName(), false);
    int erro = novo.Descritor < 0 ? errno : 0;
    const QByteArray nomeNovo = QFile::encodeName(novo.Nome);
    if (erro == 0) {
        const QByteArray bytes = Bytes();
        qsizetype feito = 0;
        // write may accept only part of the buffer, so feito advances by what was really written.
        // EINTR enters neither branch and the same stretch is tried again.
        while (erro == 0 && feito < bytes.size()) {
            const ssize_t n = ::write(novo.Descritor, bytes.constData() + feito, size_t(bytes.size() - feito));
            if (n < 0 && errno != EINTR)
                erro = errno;
            else if (n > 0)
                feito += n;
        }
        // Dono e grupo só mudam quando diferem; sem poder dá-los, o anterior fica.
        struct stat atual
        {
        };
        if (erro == 0 && ::fstat(novo.Descritor, &atual) != 0)
            erro = errno;
        if (erro == 0 && (atual.st_uid != st.st_uid || atual.st_gid != st.st_gid)
            && ::fchown(novo.Descritor, st.st_uid, st.st_gid) != 0)
            erro = errno;
        // The mode is set after fchown because a change of owner can clear the set-id bits. The
        // mask 07777 drops the file type, so 0100644 becomes 0644. fsync comes before the rename,
        // so that the final name does not point to data still waiting to reach the disk.
        if (erro == 0 && (::fchmod(novo.Descritor, st.st_mode & 07777) != 0 || ::fsync(novo.Descritor) != 0))
            erro = errno;
        // Both names are relative to the same open folder, so the rename stays within one file
        // system and replaces the old file in a single step. Readers see the old content or the
        // new, not a mixture.
        if (erro == 0
            && ::renameat(dir, nomeNovo.constData(), dir, QFile::encodeName(info.fileName()).constData()) != 0)
            erro = errno;
        if (erro != 0)
            ::unlinkat(dir, nomeNovo.constData(), 0);
        ::close(novo.Descritor);
    }
    // The rename itself lives in the folder, so the folder is synchronised too.
    if (erro == 0)
        ::fsync(dir);
    ::close(dir);
    // The first failure was kept in erro because unlinkat and close may change errno before this
    // point.
    if (erro != 0)
        FalharArquivo(QStringLiteral("Não foi possível gravar %1:"), _AArquivo, erro);
}

QStringList TzArquivoConf::Linhas() const
{
    QStringList r;
    r.reserve(FLinhas.size());
    for (const Linha &l : FLinhas)
        r << l.texto;
    return r;
}

void TzArquivoConf::PorLinha(int _AIndice, const QString &_ATexto)
{
    if (_AIndice >= 0 && _AIndice < FLinhas.size()) {
        FLinhas[_AIndice].texto = _ATexto;
        return;
    }
    // A última linha sem fim ganha um antes da nova.
    if (!FLinhas.isEmpty() && FLinhas.constLast().fim.isEmpty())
        FLinhas.last().fim = FFimPadrao;
    // Reached with -1 or any index out of range. The new line takes the default ending, so the
    // next append starts on a line of its own.
    FLinhas.append(Linha{_ATexto, FFimPadrao});
}

std::optional<int64_t> LerValorConf(const QString &_ATexto)
{
    QString t = _ATexto.trimmed();
    int64_t fator = 1;
    if (!t.isEmpty()) {
        // The suffix becomes a power of 1024 and is then cut off: "8M" leaves "8" and a factor of
        // 1048576, giving 8388608. A lone "k" leaves nothing and "8 M" leaves a trailing space;
        // both are refused below.
        switch (t.back().toLower().unicode()) {
        case 'k':
            fator = int64_t(1) << 10;
            break;
        case 'm':
            fator = int64_t(1) << 20;
            break;
        case 'g':
            fator = int64_t(1) << 30;
            break;
        default:
            break;
        }
        if (fator != 1)
            t.chop(1);
    }
    // O sufixo vem colado ao número.
    if (t.isEmpty() || t.back().isSpace())
        return std::nullopt;
    const auto n = LerInteiro(t);
    int64_t r = 0;
    // The product is checked because a number that fits in 64 bits may stop fitting once
    // multiplied, as with "9223372036854775807k".
    if (!n || __builtin_mul_overflow(*n, fator, &r))
        return std::nullopt;
    return r;
}

TzChaveLida LerChave(const QStringList &_ALinhas, const QString &_AChave, const QString &_APadrao)
{
    TzChaveLida r;
    r.Exibicao = _AChave + QStringLiteral(" = ");
    const int i = indiceChave(_ALinhas, _AChave);
    const qsizetype igual = i < 0 ? -1 : _ALinhas.at(i).indexOf(QLatin1Char('='));
    // A missing line and a line without "=" are treated alike: Indice is -1 and Exibicao shows the
    // default exactly as it was given, suffix included.
    if (igual < 0) {
        r.Valor = LerValorConf(_APadrao).value_or(-1);
        r.Indice = -1;
        r.Exibicao += _APadrao;
        return r;
    }
    r.Valor = LerValorConf(_ALinhas.at(i).mid(igual + 1)).value_or(-1);
    r.Indice = i;
    // Here the number is shown already converted: "TempCacheLimit = 64M" is displayed as
    // "TempCacheLimit = 67108864".
    r.Exibicao += QString::number(r.Valor);
    return r;
}

std::optional<QString> TextoChave(const QStringList &_ALinhas, const QString &_AChave)
{
    const int i = indiceChave(_ALinhas, _AChave);
    const qsizetype igual = i < 0 ? -1 : _ALinhas.at(i).indexOf(QLatin1Char('='));
    if (igual < 0)
        return std::nullopt;
    QString v = _ALinhas.at(i).mid(igual + 1);
    // "ServerMode = Classic # teste" gives "Classic". A key with nothing after "=" gives an empty
    // string, which is different from the nullopt of a missing key.
    const qsizetype comentario = v.indexOf(QLatin1Char('#'));
    if (comentario >= 0)
        v.truncate(comentario);
    return v.trimmed();
}

void GravarChave(TzArquivoConf &_AArquivo, const QString &_AChave, int64_t _AValor)
{
    const QStringList linhas = _AArquivo.Linhas();
    const int i = indiceChave(linhas, _AChave);
    const bool comIgual = i >= 0 && linhas.at(i).contains(QLatin1Char('='));
    // The whole text of the line is rewritten, so its indentation and whatever followed the old
    // value go too; only the line ending stays. Without a line containing "=", -1 makes PorLinha
    // append.
    _AArquivo.PorLinha(comIgual ? i : -1, _AChave + QStringLiteral(" = ") + QString::number(_AValor));
}

QString NomeCopiaDatada(const QString &_AArquivo, const QDateTime &_AQuando, int _ANumero)
{
    const qsizetype barra = _AArquivo.lastIndexOf(QLatin1Char('/'));
    qsizetype ponto = _AArquivo.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder, as in "/opt/fb.d/conf". The name then has
    // no extension and the date goes at the end.
    if (ponto <= barra)
        ponto = _AArquivo.size();
    QString nome = _AArquivo.left(ponto) + QStringLiteral("bk") + _AQuando.toString(QStringLiteral("yyMMddHHmmsszzz"));
    if (_ANumero > 0)
        nome += QLatin1Char('-') + QString::number(_ANumero);
    return nome + _AArquivo.mid(ponto);
}

QString CopiarComData(const QString &_AArquivo, const QDateTime &_AQuando)
{
    const QString real = caminhoReal(_AArquivo);
    for (int n = 0;; ++n) {
        const QString destino = NomeCopiaDatada(real, _AQuando, n);
        // exists follows links and answers false for one that leads nowhere, so isSymLink is
        // needed to see that the name is taken.
        if (QFileInfo::exists(destino) || QFileInfo(destino).isSymLink())
            continue;
        if (CopiarArquivo(real, destino, true))
            return destino;
        // Outro processo pegou o nome entre a procura e a cópia: o próximo.
        const QString erro = TextoUltimoErroWindows();
        // If the destination is still absent, the failure was not a name collision and another
        // number would not help, so the loop ends with the error.
        if (!QFileInfo::exists(destino))
            throw EzErro(erro);
    }
}

std::optional<TzModoServidor> ModoServidorPeloConf(const QString &_AArquivoConf)
{
    if (!QFileInfo(_AArquivoConf).isFile())
        return std::nullopt;
    std::optional<QString> modo;
    try {
        modo = TextoChave(TzArquivoConf::Ler(_AArquivoConf).Linhas(), QStringLiteral("ServerMode"));
    } catch (const EzErro &) {
        return std::nullopt;
    }
    // Only a file that was read and lacks the key means Super. An empty or unknown value goes on
    // to the comparisons and ends in nullopt.
    if (!modo)
        return TzModoServidor::Super;
    const QString m = modo->toLower();
    if (m == QLatin1String("super") || m == QLatin1String("threadeddedicated"))
        return TzModoServidor::Super;
    if (m == QLatin1String("superclassic") || m == QLatin1String("threadedshared"))
        return TzModoServidor::SuperClassic;
    if (m == QLatin1String("classic") || m == QLatin1String("multiprocess"))
        return TzModoServidor::Classic;
    return std::nullopt;
}
