/*
 * Rebuilds the past runs of a job from the text of the log. LerBlocosRegistro decodes the bytes
 * and cuts them at each header line, and LerBloco turns the lines of a block into a record.
 * HistoricoDoJob keeps the blocks whose job matches and puts the newest first. Nothing is written
 * back, and a block that lacks some lines still gives a record.
 */
#include "backup/execucao/zHistoricoExecucao.h"

#include "platform/zCodificacao.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString Cabecalho = QStringLiteral("==== zMalveroBackup ====");

QDateTime LerData(const QString &_ATexto)
{
    // Text in another format gives an invalid date, which Segundos later reports as -1.
    return QDateTime::fromString(_ATexto.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// "nome | 123 bytes | 4 entradas" vira "nome (123 bytes)".
QString ResumoArquivo(const QString &_AValor)
{
    const QStringList partes = _AValor.split(QStringLiteral(" | "));
    QString r = partes.value(0).trimmed();
    if (partes.size() > 1)
        r += QStringLiteral(" (") + partes.value(1).trimmed() + QLatin1Char(')');
    // Later parts are dropped unless they report a defect: "a.7z | 10 bytes | 4 entradas | com
    // defeito: x" becomes "a.7z (10 bytes) - com defeito: x".
    for (qsizetype i = 2; i < partes.size(); ++i)
        if (partes[i].startsWith(QStringLiteral("com defeito")))
            r += QStringLiteral(" - ") + partes[i].trimmed();
    return r;
}

// As linhas depois de "Erros:" vão até a próxima linha que o registro escreve depois delas; uma
// linha de erro que só começa com a mesma palavra ("Interrompido pelo sinal...") continua nos erros.
bool EhChave(const QString &_ALinha)
{
    static const QStringList chaves = {QStringLiteral("Aviso de falha por e-mail: "), QStringLiteral("Resultado: "),
                                       QStringLiteral("Interrompido: "), QStringLiteral("Feito: "),
                                       QStringLiteral("Não feito: ")};
    return std::any_of(chaves.begin(), chaves.end(), [&](const QString &c) { return _ALinha.startsWith(c); });
}

TzExecucaoHistorico LerBloco(const QStringList &_ALinhas)
{
    TzExecucaoHistorico e;
    e.Texto = _ALinhas.join(QLatin1Char('\n'));
    bool emErros = false;
    // Kept as a flag until the whole block is read, so the result line cannot override it,
    // whichever of the two comes first.
    bool interrompido = false;
    for (const QString &bruta : _ALinhas) {
        const QString linha = bruta.trimmed();
        // Inside the errors even a line starting with "Job:" or "Arquivo:" is error text; only the
        // keys of EhChave end the section, and that line is then read as a key below.
        if (emErros && !EhChave(linha)) {
            if (!linha.isEmpty())
                e.Erros.append(linha);
            continue;
        }
        emErros = false;
        // Cuts by the length of the key without looking at it, so each branch checks the start of
        // the line first.
        const auto valor = [&](const QString &_AChave) { return linha.mid(_AChave.size()).trimmed(); };
        if (linha.startsWith(QStringLiteral("Início:")))
            e.Inicio = LerData(valor(QStringLiteral("Início:")));
        else if (linha.startsWith(QStringLiteral("Fim:")))
            e.Fim = LerData(valor(QStringLiteral("Fim:")));
        else if (linha.startsWith(QStringLiteral("Job:")))
            e.Job = valor(QStringLiteral("Job:"));
        else if (linha.startsWith(QStringLiteral("Arquivo:")))
            e.Arquivos.append(ResumoArquivo(valor(QStringLiteral("Arquivo:"))));
        else if (linha.startsWith(QStringLiteral("Erros:")))
            emErros = true;
        else if (linha.startsWith(QStringLiteral("Resultado:")))
            e.Resultado = valor(QStringLiteral("Resultado:")).section(QLatin1Char(' '), 0, 0).toUpper();
        else if (linha.contains(QStringLiteral("verificad"), Qt::CaseInsensitive)
                 || linha.startsWith(QStringLiteral("Verifica")))
            e.Verificacao.append(linha);
        else if (linha.startsWith(QStringLiteral("Interrompido: ")))
            interrompido = true;
    }
    // Parada por um sinal, a execução diz isso antes de tudo, qualquer que seja o resultado.
    if (interrompido)
        e.Resultado = QStringLiteral("INTERROMPIDO");
    else if (e.Resultado.isEmpty())
        e.Resultado = QStringLiteral("INCOMPLETO");
    return e;
}

// O job de um bloco e o da janela são o mesmo quando o texto bate, ou o caminho absoluto.
bool MesmoJob(const QString &_ARegistrado, const QString &_AJob)
{
    if (_ARegistrado == _AJob)
        return true;
    // A block without a job line must not match a real job; two empty names were already equal
    // above.
    if (_ARegistrado.isEmpty() || _AJob.isEmpty())
        return false;
    // A relative path is resolved against the current directory of this process, and "/a/../b.zbk"
    // equals "/b.zbk". Symbolic links are not followed.
    const auto absoluto = [](const QString &_A) { return QDir::cleanPath(QFileInfo(_A).absoluteFilePath()); };
    return absoluto(_ARegistrado) == absoluto(_AJob);
}

} // namespace

qint64 TzExecucaoHistorico::Segundos() const
{
    if (!Inicio.isValid() || !Fim.isValid())
        return -1;
    // A clock set back during the run would give a negative span; it becomes 0, since -1 is
    // reserved for a missing date.
    return std::max<qint64>(0, Inicio.secsTo(Fim));
}

QList<TzExecucaoHistorico> LerBlocosRegistro(const QByteArray &_ARegistro)
{
    // Gravado em UTF-8; o de uma versão para Windows pode vir em 1252.
    QString texto = zCodificacao::DecodificarTexto(_ARegistro);
    // The CR LF pairs go first: replacing lone CRs before them would turn each pair into two line
    // breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<TzExecucaoHistorico> r;
    QStringList bloco;
    bool dentro = false;
    // Ends the current block, without its trailing blank lines. Whatever precedes the first header
    // is discarded, because dentro is still false.
    const auto fechar = [&] {
        while (!bloco.isEmpty() && bloco.constLast().trimmed().isEmpty())
            bloco.removeLast();
        if (dentro)
            r.append(LerBloco(bloco));
        bloco.clear();
    };
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        if (linha == Cabecalho) {
            fechar();
            dentro = true;
        }
        if (dentro)
            bloco.append(linha);
    }
    // The last block has no header after it to close it.
    fechar();
    return r;
}

QList<TzExecucaoHistorico> HistoricoDoJob(const QByteArray &_ARegistro, const QByteArray &_AGirado,
                                          const QString &_AJob)
{
    QList<TzExecucaoHistorico> r;
    for (const QByteArray *texto : {&_ARegistro, &_AGirado}) {
        const QList<TzExecucaoHistorico> blocos = LerBlocosRegistro(*texto);
        // Each log is written oldest first, so it is walked backwards: blocks A, B in the current
        // one and C, D in the rotated one come out as B, A, D, C.
        for (auto i = blocos.crbegin(); i != blocos.crend(); ++i)
            if (MesmoJob(i->Job, _AJob))
                r.append(*i);
    }
    return r;
}

QString TextoDuracao(qint64 _ASegundos)
{
    if (_ASegundos < 0)
        return {};
    // For 3725 seconds: h is 1, m is 62 % 60 = 2 and s is 5, shown as "1 h 02 min 05 s". Only the
    // units after the first are padded to two digits.
    const qint64 h = _ASegundos / 3600, m = _ASegundos / 60 % 60, s = _ASegundos % 60;
    if (h > 0)
        return QStringLiteral("%1 h %2 min %3 s")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    if (m > 0)
        return QStringLiteral("%1 min %2 s").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(s);
}
