/*
 * Turns the data of one run into a block of text and appends it to the log in a folder.
 * TextoRegistroExecucao builds the block with small line helpers; GravarRegistroExecucao reads the
 * current log, rotates it when full and writes the old content plus the block as a whole new file.
 * Later runs read the block back for retention, so its header, prefixes and line order are a
 * format and not just wording.
 */
#include "backup/execucao/zRegistroExecucao.h"

#include "platform/zArquivoSeguro.h"
#include "shared/zExcecao.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Fim = QStringLiteral("\r\n");

QString DataHora(const QDateTime &_AMomento) { return _AMomento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString Bytes(qint64 _ATamanho)
{
    return _ATamanho < 0 ? QStringLiteral("não feito") : QStringLiteral("%1 bytes").arg(_ATamanho);
}

} // namespace

// Each unit is the total in that unit, cut to the range of the next: 3723004 ms gives
// 01:02:03,004. Hours are not wrapped, so 100 hours print as 100:00:00,000; a negative duration
// counts as zero.
QString DuracaoRegistro(qint64 _AMilissegundos)
{
    const qint64 ms = std::max<qint64>(0, _AMilissegundos);
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

namespace {

QString LinhaBase(const TzRegistroExecucao::Base &_ABase)
{
    return QStringLiteral("Base: ") + _ABase.Conexao + QStringLiteral(" | backup: ") + Bytes(_ABase.Tamanho)
           + QStringLiteral(" | gbak: ") + DuracaoRegistro(_ABase.Milissegundos);
}

QString LinhaArquivo(const TzRegistroExecucao::Arquivo &_AArquivo)
{
    QString r = QStringLiteral("Arquivo: ") + _AArquivo.Nome + QStringLiteral(" | ") + Bytes(_AArquivo.Tamanho);
    // Optional parts are left out rather than written empty, so a line may end right after the
    // size; 0 entries is a real count and is written.
    if (_AArquivo.Entradas >= 0)
        r += QStringLiteral(" | %1 entradas").arg(_AArquivo.Entradas);
    if (!_AArquivo.Sha256.isEmpty())
        r += QStringLiteral(" | sha256: ") + _AArquivo.Sha256;
    if (!_AArquivo.Defeito.isEmpty())
        r += QStringLiteral(" | com defeito: ") + _AArquivo.Defeito;
    return r;
}

QString LinhaDestino(const TzRegistroExecucao::Destino &_ADestino)
{
    const QString r = QStringLiteral("Destino [%1]: ").arg(_ADestino.Linha) + _ADestino.Pasta;
    if (_ADestino.Linha == 0)
        return r + QStringLiteral(" | onde os arquivos são feitos");
    return r + QStringLiteral(" | copiados: %1 de %2").arg(_ADestino.Copiados).arg(_ADestino.Pedidos);
}

const QString Cabecalho = QStringLiteral("==== zMalveroBackup ====");

// Um texto de várias linhas com CR LF, sem a quebra final. Uma linha de fora (saída de
// ferramenta, nome de arquivo) igual ao começo de um bloco vai recuada: lida de volta pela
// retenção, ela abriria um bloco falso que mandaria apagar arquivos.
QString Linhas(const QString &_ATexto)
{
    QString t = _ATexto;
    // CR LF must be folded first: replacing a lone CR before it would turn one CR LF into two line
    // breaks and add blank lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = t.split(QLatin1Char('\n'));
    for (QString &l : linhas)
        if (l == Cabecalho)
            l.prepend(QStringLiteral("  "));
    return linhas.join(Fim);
}

} // namespace

// O registro anterior, lido sem seguir um link plantado no lugar dele (que a gravação troca).
QByteArray LerRegistroExecucao(const QString &_AArquivo)
{
    const int fd = ::open(QFile::encodeName(_AArquivo).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray r;
    struct stat st
    {
    };
    // Checked on the open descriptor, so the answer concerns the very file about to be read; a
    // folder or device gives an empty result.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char b[64 * 1024];
        ssize_t n;
        // A read interrupted by a signal gives -1 with EINTR and is repeated; 0 marks the end of
        // the file.
        while ((n = ::read(fd, b, sizeof b)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                r.append(b, n);
    }
    ::close(fd);
    return r;
}

QString TextoRegistroExecucao(const TzRegistroExecucao &_ARegistro)
{
    QString r = Cabecalho + Fim;
    r += QStringLiteral("Início: ") + DataHora(_ARegistro.Inicio) + Fim;
    r += QStringLiteral("Fim: ") + DataHora(_ARegistro.Fim) + Fim;
    r += QStringLiteral("Job: ") + _ARegistro.Job + Fim;
    if (!_ARegistro.Maquina.isEmpty())
        r += QStringLiteral("Máquina: ") + _ARegistro.Maquina + Fim;
    for (const auto &b : _ARegistro.Bases) {
        r += LinhaBase(b) + Fim;
        if (!b.Verificacao.isEmpty())
            r += QStringLiteral("Verificação: ") + b.Conexao + QStringLiteral(" | ") + Linhas(b.Verificacao) + Fim;
    }
    for (const auto &a : _ARegistro.Arquivos)
        r += LinhaArquivo(a) + Fim;
    for (const auto &d : _ARegistro.Destinos)
        r += LinhaDestino(d) + Fim;
    // A defective archive, or one with size -1, has its "Arquivo" line above but gets no
    // "Guardado" line, so it is not listed as kept.
    for (const auto &a : _ARegistro.Arquivos)
        if (a.Defeito.isEmpty() && a.Tamanho >= 0)
            r += QStringLiteral("Guardado [0]: ") + a.Nome + Fim;
    for (const auto &[linha, nome] : _ARegistro.Guardados)
        r += QStringLiteral("Guardado [%1]: ").arg(linha) + nome + Fim;
    r += QStringLiteral("FTP: ") + (_ARegistro.Ftp.isEmpty() ? QStringLiteral("não pedido") : _ARegistro.Ftp) + Fim;
    if (!_ARegistro.EnviadosFtp.isEmpty()) {
        r += QStringLiteral("FTP servidor: ") + _ARegistro.FtpServidor + Fim;
        r += QStringLiteral("FTP pasta: ") + _ARegistro.FtpPasta + Fim;
    }
    for (const QString &nome : _ARegistro.EnviadosFtp)
        r += QStringLiteral("Enviado FTP: ") + nome + Fim;
    if (!_ARegistro.EnviadosS3.isEmpty())
        r += QStringLiteral("S3: ") + _ARegistro.FtpServidor + QStringLiteral(", bucket ") + _ARegistro.FtpPasta + Fim;
    for (const QString &nome : _ARegistro.EnviadosS3)
        r += QStringLiteral("Enviado S3: ") + nome + Fim;
    // Unlike the lists around them, these lines go in with no prefix and must arrive complete.
    for (const QString &linha : _ARegistro.Retencao)
        r += linha + Fim;
    r += QStringLiteral("Email: ") + (_ARegistro.Email.isEmpty() ? QStringLiteral("não pedido") : _ARegistro.Email)
         + Fim;
    for (const QString &aviso : _ARegistro.Avisos)
        r += QStringLiteral("Aviso: ") + Linhas(aviso) + Fim;
    // Antes dos erros: quem lê o bloco junta aos erros as linhas que vêm depois de "Erros:".
    if (!_ARegistro.Monitoramento.isEmpty())
        r += QStringLiteral("Monitoramento: ") + Linhas(_ARegistro.Monitoramento) + Fim;
    if (!_ARegistro.Erros.isEmpty())
        r += QStringLiteral("Erros:") + Fim + Linhas(_ARegistro.Erros) + Fim;
    if (!_ARegistro.AvisoFalha.isEmpty())
        r += QStringLiteral("Aviso de falha por e-mail: ") + Linhas(_ARegistro.AvisoFalha) + Fim;
    // Interrupcao alone decides whether these three lines appear; Feitas and NaoFeitas are ignored
    // without it.
    if (!_ARegistro.Interrupcao.isEmpty()) {
        r += QStringLiteral("Interrompido: pelo sinal ") + _ARegistro.Interrupcao + Fim;
        r += QStringLiteral("Feito: ") + _ARegistro.Feitas.join(QStringLiteral(", ")) + Fim;
        r += QStringLiteral("Não feito: ") + _ARegistro.NaoFeitas.join(QStringLiteral(", ")) + Fim;
    }
    // Cancelado is tested first, so a cancelled run with errors still ends in CANCELADO; an
    // interruption alone does not change the word.
    r += QStringLiteral("Resultado: ")
         + (_ARegistro.Cancelado         ? QStringLiteral("CANCELADO")
            : _ARegistro.Erros.isEmpty() ? QStringLiteral("SUCESSO")
                                         : QStringLiteral("FALHA"))
         + Fim;
    return r;
}

// _APasta is joined to the file name as it stands, so it must end in "/". A std::exception raised
// while reading or writing becomes the returned text, so the caller has to look at the result to
// learn of a failure.
QString GravarRegistroExecucao(const QString &_APasta, const QString &_ABloco)
{
    // Reescrito inteiro pela gravação segura: um corte no meio deixa o anterior inteiro.
    const QString arquivo = _APasta + NomeRegistroExecucao;
    try {
        QByteArray anterior = LerRegistroExecucao(arquivo);
        // Tested before the block is added, so the log can pass the limit by one block: 1048575
        // bytes plus a block of 2000 makes 1050575, and the next run rotates it.
        if (anterior.size() >= TamanhoMaximoRegistro) {
            // The ".1" copy is written first; if that throws, the current log has not been touched
            // yet.
            zArquivoSeguro::GravarNovo(arquivo + QStringLiteral(".1"), anterior);
            anterior.clear();
        }
        zArquivoSeguro::GravarNovo(arquivo, anterior + _ABloco.toUtf8());
    } catch (const std::exception &e) {
        return QStringLiteral("Não foi possível gravar o registro ") + arquivo + QStringLiteral(": ")
               + MensagemDaExcecao(e);
    }
    return {};
}
