/*
 * Reads an INI file into an ordered list of sections and entries, lets it be changed in memory,
 * and writes it back whole. Names are compared without regard to case, and FIndice maps each
 * folded section name to its position in FSecoes, so whatever shifts positions must rebuild it.
 * Reading checks file type and size before the content is parsed. Saving goes through a temporary
 * file, so a failure leaves the previous content in place.
 */
#include "shared/zIniArquivo.h"

#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilTexto.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saved lines end in CR LF, whatever endings the file had when it was read.
const QLatin1String FimLinha("\r\n");

bool Igual(const QString &_AA, const QString &_AB) { return QString::compare(_AA, _AB, Qt::CaseInsensitive) == 0; }

// A mesma igualdade sem caixa de Igual, como chave de tabela.
QString ChaveSemCaixa(const QString &_ANome) { return _ANome.toCaseFolded(); }

[[noreturn]] void FalharLeitura(const QString &_AArquivo, const QString &_AMotivo)
{
    throw EzErro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(_AArquivo, _AMotivo));
}

bool TemQuebra(const QString &_ATexto)
{
    return _ATexto.contains(QLatin1Char('\r')) || _ATexto.contains(QLatin1Char('\n'));
}

QString ErroGravacao(const QString &_AArquivo, const QString &_AErro)
{
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(_AArquivo, _AErro);
}

// O erro do sistema para um arquivo em que não podemos gravar; sem nenhum bit de escrita o
// root abriria, e o erro é o de acesso negado.
QString ErroSomenteLeitura(const QString &_AArquivo)
{
    // Append matters: WriteOnly alone would empty the file that is just being probed for its
    // error.
    QFile f(_AArquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return f.errorString();
    return QString::fromLocal8Bit(std::strerror(EACCES));
}

// Shifting by 20 divides by 1048576, turning bytes into MiB: 2097152 becomes 2.
QString MotivoGrande() { return QStringLiteral("passa de %1 MiB.").arg(TamanhoMaximoIni >> 20); }

// Shared by the check by path and the check by open descriptor, so both refuse the same files with
// the same messages. A size exactly at the limit passes.
void ConferirTipoETamanho(const QString &_AArquivo, const struct stat &_AInfo)
{
    if (!S_ISREG(_AInfo.st_mode))
        FalharLeitura(_AArquivo, QStringLiteral("não é um arquivo comum."));
    if (_AInfo.st_size > TamanhoMaximoIni)
        FalharLeitura(_AArquivo, MotivoGrande());
}

} // namespace

void ConferirArquivoIni(const QString &_AArquivo)
{
    struct stat st
    {
    };
    // A file that cannot be examined passes here without an error; opening it in LerBytesIni is
    // what reports the reason.
    if (::stat(QFile::encodeName(_AArquivo).constData(), &st) != 0)
        return;
    ConferirTipoETamanho(_AArquivo, st);
}

QByteArray LerBytesIni(const QString &_AArquivo)
{
    // Sem bloquear: um FIFO no lugar do arquivo não pode parar o programa na abertura.
    const int fd = ::open(QFile::encodeName(_AArquivo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file reads as an empty one, so a new configuration starts with no sections and
        // Salvar creates the file. Other failures throw.
        if (errno == ENOENT)
            return {};
        FalharLeitura(_AArquivo, TextoErroWindows(errno));
    }
    QFile f;
    // On success f owns the descriptor and closes it even when a later check throws; on failure it
    // must be closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        FalharLeitura(_AArquivo, f.errorString());
    }
    struct stat st
    {
    };
    // Examines the open descriptor and not the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        FalharLeitura(_AArquivo, TextoErroWindows(errno));
    ConferirTipoETamanho(_AArquivo, st);
    // O tamanho pode crescer depois do fstat: lê-se no máximo um byte além do limite.
    const QByteArray bytes = f.read(TamanhoMaximoIni + 1);
    // The extra byte tells the cases apart: a file exactly at the limit returns that many bytes,
    // while a larger one returns one more and is refused.
    if (bytes.size() > TamanhoMaximoIni)
        FalharLeitura(_AArquivo, MotivoGrande());
    return bytes;
}

TzIniArquivo::TzIniArquivo(const QString &_AArquivo) : FArquivo(_AArquivo) { CarregarBytes(LerBytesIni(_AArquivo)); }

void TzIniArquivo::CarregarBytes(const QByteArray &_ABytes)
{
    // The list and its index are emptied together; stale positions would point to sections that no
    // longer exist.
    FSecoes.clear();
    FIndice.clear();
    // FBom records what the decoder found at the start, and Bytes passes it back when encoding.
    const QString texto = zCodificacao::DecodificarComBom(_ABytes, &FBom);
    // Lines before the first section header have nowhere to go and are dropped. Blank lines and
    // those starting with ";" are not stored either, so Texto does not reproduce them.
    Secao *atual = nullptr;
    for (const QString &bruta : LinhasDoTexto(texto)) {
        const QString linha = AparaBrancos(bruta);
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.size() >= 2 && linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // "[ Geral ]" yields "Geral", and "[]" yields a section with an empty name.
            const QString nome = AparaBrancos(linha.mid(1, linha.size() - 2));
            // A repeated header continues the first section of that name: after "[A]", "[B]",
            // "[a]", new entries go to A. The pointer is renewed at each header because novaSecao
            // may reallocate the list.
            atual = acharSecao(nome);
            if (!atual)
                atual = &novaSecao(nome);
            continue;
        }
        if (!atual)
            continue;
        // The first "=" divides the line: "a = b=c" gives key "a" and value "b=c". Without one,
        // the whole line is kept as a key marked semIgual, so that it is written back without an
        // "=".
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0)
            atual->entradas.append(Entrada{linha, {}, true});
        else
            atual->entradas.append(
                Entrada{AparaBrancosDireita(linha.left(igual)), AparaBrancosEsquerda(linha.mid(igual + 1)), false});
    }
}

// The pointer refers to an element of FSecoes and is good only until a section is added or
// removed.
TzIniArquivo::Secao *TzIniArquivo::acharSecao(const QString &_ANome)
{
    const auto it = FIndice.constFind(ChaveSemCaixa(_ANome));
    return it == FIndice.constEnd() ? nullptr : &FSecoes[it.value()];
}

const TzIniArquivo::Secao *TzIniArquivo::acharSecao(const QString &_ANome) const
{
    const auto it = FIndice.constFind(ChaveSemCaixa(_ANome));
    return it == FIndice.constEnd() ? nullptr : &FSecoes.at(it.value());
}

// The index receives the current size, which is the position the new section takes in the next
// step. The caller must have checked that the name is absent, or the index would stop pointing to
// the earlier section.
TzIniArquivo::Secao &TzIniArquivo::novaSecao(const QString &_ANome)
{
    FIndice.insert(ChaveSemCaixa(_ANome), FSecoes.size());
    FSecoes.append(Secao{_ANome, {}});
    return FSecoes.last();
}

// Walks the list in order, so the positions in the index match it again after removals.
void TzIniArquivo::reindexar()
{
    FIndice.clear();
    for (qsizetype i = 0; i < FSecoes.size(); ++i)
        FIndice.insert(ChaveSemCaixa(FSecoes.at(i).nome), i);
}

QStringList TzIniArquivo::Secoes() const
{
    QStringList r;
    for (const Secao &s : FSecoes)
        r << s.nome;
    return r;
}

QStringList TzIniArquivo::Chaves(const QString &_ASecao) const
{
    QStringList r;
    if (const Secao *s = acharSecao(_ASecao))
        for (const Entrada &e : s->entradas)
            r << e.chave;
    // Names come in file order, repeated keys included; an absent section gives an empty list.
    return r;
}

bool TzIniArquivo::ExisteSecao(const QString &_ASecao) const { return acharSecao(_ASecao) != nullptr; }

bool TzIniArquivo::ExisteChave(const QString &_ASecao, const QString &_AChave) const
{
    if (const Secao *s = acharSecao(_ASecao))
        for (const Entrada &e : s->entradas)
            if (Igual(e.chave, _AChave))
                return true;
    return false;
}

// The first matching key wins if it is repeated. The default covers an absent section or key; a
// key present with no value returns the empty text.
QString TzIniArquivo::Ler(const QString &_ASecao, const QString &_AChave, const QString &_APadrao) const
{
    if (const Secao *s = acharSecao(_ASecao))
        for (const Entrada &e : s->entradas)
            if (Igual(e.chave, _AChave))
                return e.valor;
    return _APadrao;
}

// Line breaks are refused before anything changes, because the format has no escape for them: the
// value "x\n[B]" would come back as a value "x" and a new section B. An existing key keeps its
// place and spelling; a new one goes to the end of its section. The change stays in memory until
// Salvar.
void TzIniArquivo::Gravar(const QString &_ASecao, const QString &_AChave, const QString &_AValor)
{
    // O valor não vai na mensagem: pode ser uma senha.
    if (TemQuebra(_ASecao) || TemQuebra(_AChave) || TemQuebra(_AValor))
        throw EzErro(QStringLiteral("Quebra de linha não pode ser gravada no arquivo INI (seção \"%1\", chave \"%2\").")
                         .arg(_ASecao.simplified(), _AChave.simplified()));
    Secao *s = acharSecao(_ASecao);
    if (!s)
        s = &novaSecao(_ASecao);
    for (Entrada &e : s->entradas)
        if (Igual(e.chave, _AChave)) {
            e.valor = _AValor;
            // An entry read without "=" now has a value, and Texto would omit it if the mark
            // stayed.
            e.semIgual = false;
            return;
        }
    s->entradas.append(Entrada{_AChave, _AValor, false});
}

void TzIniArquivo::ApagarChave(const QString &_ASecao, const QString &_AChave)
{
    // Removes each repetition of the key, unlike Gravar, which changes just the first. The section
    // remains even when it ends up empty.
    if (Secao *s = acharSecao(_ASecao))
        s->entradas.removeIf([&](const Entrada &e) { return Igual(e.chave, _AChave); });
}

void TzIniArquivo::ApagarSecao(const QString &_ASecao)
{
    FSecoes.removeIf([&](const Secao &s) { return Igual(s.nome, _ASecao); });
    // Removing section 0 of three moves the others from 1 and 2 to 0 and 1, so the old positions
    // no longer hold.
    reindexar();
}

// Builds the text from the stored entries alone: a section A with x=1 becomes "[A]", "x=1" and a
// blank line. Spaces around "=" in the original do not return.
QString TzIniArquivo::Texto() const
{
    QString t;
    for (const Secao &s : FSecoes) {
        t += QLatin1Char('[') + s.nome + QLatin1Char(']') + FimLinha;
        for (const Entrada &e : s.entradas)
            t += (e.semIgual ? e.chave : e.chave + QLatin1Char('=') + e.valor) + FimLinha;
        t += FimLinha;
    }
    return t;
}

QByteArray TzIniArquivo::Bytes() const { return zCodificacao::CodificarComBom(Texto(), FBom); }

void TzIniArquivo::Salvar() const
{
    // An empty name gets this far because opening it fails as a missing file, which reading
    // accepts.
    if (FArquivo.isEmpty())
        throw EzErro(QStringLiteral("Arquivo INI sem nome."));
    // O QSaveFile trocaria o arquivo somente leitura pelo novo: verificar antes.
    if (SomenteLeitura(FArquivo))
        throw EzErro(ErroGravacao(FArquivo, ErroSomenteLeitura(FArquivo)));
    QSaveFile f(FArquivo);
    // Sem buffer: um disco cheio aparece no write e o commit não troca o arquivo pelo pedaço.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EzErro(ErroGravacao(FArquivo, f.errorString()));
    const QByteArray bytes = Bytes();
    // A short write skips the commit, and the destructor of f then discards the temporary file.
    // The commit is what puts the new content under the final name.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EzErro(ErroGravacao(FArquivo, f.errorString()));
}
