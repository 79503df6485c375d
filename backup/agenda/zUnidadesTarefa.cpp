#include "backup/agenda/zUnidadesTarefa.h"

#include "backup/agenda/zEscapeSystemd.h"
#include "platform/zProcessos.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"

#include <QStringList>

using namespace zEscapeSystemd;

namespace zUnidadesTarefa {
namespace {

const QString Job = QStringLiteral(".job");
const QString Secao = QStringLiteral("Unit");

// Chaves nossas nas unidades.
const QString KTarefa = QStringLiteral("X-zMalveroTarefa");
const QString KPrograma = QStringLiteral("X-zMalveroPrograma");
const QString KParametros = QStringLiteral("X-zMalveroParametros");
const QString KPasta = QStringLiteral("X-zMalveroPastaTrabalho");
const QString KComentario = QStringLiteral("X-zMalveroComentario");
const QString KConta = QStringLiteral("X-zMalveroConta");
const QString KHorasLimite = QStringLiteral("X-zMalveroHorasLimite");
const QString KPrimeiroDia = QStringLiteral("X-zMalveroPrimeiroDia");
const QString KHora = QStringLiteral("X-zMalveroHora");
const QString KIntervalo = QStringLiteral("X-zMalveroIntervaloDias");
const QString KHabilitada = QStringLiteral("X-zMalveroHabilitada");

// Maior nome de unidade que o systemd aceita.
constexpr int MaxNomeUnidade = 255;

bool TemControle(const QString &_ATexto)
{
    for (const QChar c : _ATexto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

QString Linha(const QString &_AChave, const QString &_AValor)
{
    return _AChave + QLatin1Char('=') + _AValor + QLatin1Char('\n');
}

QString LinhaNossa(const QString &_AChave, const QString &_AValor) { return Linha(_AChave, EscaparValor(_AValor)); }

QString Obrigatoria(const TzIniArquivo &_AIni, const QString &_AChave)
{
    if (!_AIni.ExisteChave(Secao, _AChave))
        throw EzErro(QStringLiteral("A chave %1 não existe na unidade.").arg(_AChave));
    return DesescaparValor(_AIni.Ler(Secao, _AChave));
}

int Numero(const TzIniArquivo &_AIni, const QString &_AChave, int _AMinimo, int _AMaximo)
{
    bool ok = false;
    const int n = Obrigatoria(_AIni, _AChave).toInt(&ok);
    if (!ok || n < _AMinimo || n > _AMaximo)
        throw EzErro(QStringLiteral("Valor inválido na chave %1 da unidade.").arg(_AChave));
    return n;
}

TzIniArquivo Ini(const QByteArray &_ABytes)
{
    TzIniArquivo ini;
    ini.CarregarBytes(_ABytes);
    return ini;
}

} // namespace

QString ChaveTarefa(const QString &_ANome) { return _ANome.endsWith(Job, Qt::CaseInsensitive) ? _ANome : _ANome + Job; }

QString NomeSemJob(const QString &_AChave) { return ChaveTarefa(_AChave).chopped(Job.size()); }

QString BaseUnidade(const QString &_AChave) { return PrefixoUnidade + EscaparNomeUnidade(NomeSemJob(_AChave)); }

QString NomeServico(const QString &_AChave) { return BaseUnidade(_AChave) + QStringLiteral(".service"); }
QString NomeTimer(const QString &_AChave) { return BaseUnidade(_AChave) + QStringLiteral(".timer"); }

void Validar(const TzTarefa &_ATarefa)
{
    if (NomeSemJob(_ATarefa.Nome).isEmpty())
        throw EzErro(QStringLiteral("O nome da tarefa está vazio."));
    if (NomeServico(_ATarefa.Nome).size() > MaxNomeUnidade)
        throw EzErro(QStringLiteral("Nome de tarefa longo demais para o systemd: \"%1\".").arg(_ATarefa.Nome));
    const struct
    {
        const QString &valor;
        const char *campo;
    } campos[] = {
        {_ATarefa.Nome, "nome"},
        {_ATarefa.Programa, "programa"},
        {_ATarefa.PastaTrabalho, "pasta de trabalho"},
        {_ATarefa.Parametros, "parâmetros"},
        {_ATarefa.Comentario, "comentário"},
    };
    for (const auto &c : campos)
        if (TemControle(c.valor))
            throw EzErro(
                QStringLiteral("O campo %1 da tarefa tem um caractere de controle.").arg(QString::fromUtf8(c.campo)));
    if (!_ATarefa.Programa.startsWith(QLatin1Char('/')))
        throw EzErro(
            QStringLiteral("O programa da tarefa deve ter o caminho completo: \"%1\".").arg(_ATarefa.Programa));
    if (!_ATarefa.PastaTrabalho.isEmpty() && !_ATarefa.PastaTrabalho.startsWith(QLatin1Char('/')))
        throw EzErro(QStringLiteral("A pasta de trabalho da tarefa deve ter o caminho completo: \"%1\".")
                         .arg(_ATarefa.PastaTrabalho));
    if (!_ATarefa.PrimeiroDia.isValid() || !_ATarefa.Hora.isValid())
        throw EzErro(QStringLiteral("A data ou a hora de início da tarefa é inválida."));
    if (_ATarefa.IntervaloDias < 1 || _ATarefa.IntervaloDias > MaxIntervaloDias)
        throw EzErro(QStringLiteral("O intervalo da tarefa deve ser de 1 a %1 dias.").arg(MaxIntervaloDias));
    if (_ATarefa.HorasLimite < 0 || _ATarefa.HorasLimite > MaxHorasLimite)
        throw EzErro(QStringLiteral("O limite de execução da tarefa deve ser de 0 a %1 horas.").arg(MaxHorasLimite));
}

QString ExpressaoCalendario(const QTime &_AHora)
{
    return QStringLiteral("*-*-* ") + _AHora.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00");
}

QString ScriptCondicaoDias(const QDate &_APrimeiroDia, int _AIntervalo)
{
    // Dia local de hoje contado em dias corridos, sem depender do horário de verão.
    const qint64 primeiro = QDate(1970, 1, 1).daysTo(_APrimeiroDia);
    return QStringLiteral("d=$(( $(date -u -d \"$(date +%F)\" +%s) / 86400 - %1 )); "
                          "test \"$d\" -ge 0 && test $(( d % %2 )) -eq 0")
        .arg(primeiro)
        .arg(_AIntervalo);
}

bool PrecisaCondicao(const TzTarefa &_ATarefa, const QDate &_AHoje)
{
    return _ATarefa.IntervaloDias > 1 || _ATarefa.PrimeiroDia > _AHoje;
}

QString TextoServico(const TzTarefa &_ATarefa, const QDate &_AHoje)
{
    QString t = QStringLiteral("[Unit]\n");
    t += Linha(QStringLiteral("Description"), EscaparEspecificadores(_ATarefa.Comentario));
    t += LinhaNossa(KTarefa, ChaveTarefa(_ATarefa.Nome));
    t += LinhaNossa(KPrograma, _ATarefa.Programa);
    t += LinhaNossa(KParametros, _ATarefa.Parametros);
    t += LinhaNossa(KPasta, _ATarefa.PastaTrabalho);
    t += LinhaNossa(KComentario, _ATarefa.Comentario);
    t += LinhaNossa(KConta, _ATarefa.Conta);
    t += LinhaNossa(KHorasLimite, QString::number(_ATarefa.HorasLimite));
    t += QStringLiteral("\n[Service]\nType=oneshot\n");
    if (!_ATarefa.PastaTrabalho.isEmpty())
        t += Linha(QStringLiteral("WorkingDirectory"), EscaparEspecificadores(_ATarefa.PastaTrabalho));
    if (PrecisaCondicao(_ATarefa, _AHoje))
        t += Linha(QStringLiteral("ExecCondition"),
                   PalavraExec(QStringLiteral("/bin/sh")) + QStringLiteral(" ") + PalavraExec(QStringLiteral("-c"))
                       + QStringLiteral(" ")
                       + PalavraExec(ScriptCondicaoDias(_ATarefa.PrimeiroDia, _ATarefa.IntervaloDias)));
    // Os parâmetros são divididos como o executor de processos do programa os dividiria.
    QStringList palavras{PalavraExec(_ATarefa.Programa)};
    for (const QString &a : zProcessos::DividirLinhaComando(_ATarefa.Parametros))
        palavras << PalavraExec(a);
    t += Linha(QStringLiteral("ExecStart"), palavras.join(QLatin1Char(' ')));
    t += Linha(QStringLiteral("TimeoutStartSec"), _ATarefa.HorasLimite > 0
                                                      ? QString::number(_ATarefa.HorasLimite) + QLatin1Char('h')
                                                      : QStringLiteral("infinity"));
    return t;
}

QString TextoTimer(const TzTarefa &_ATarefa)
{
    QString t = QStringLiteral("[Unit]\n");
    t += Linha(QStringLiteral("Description"), EscaparEspecificadores(_ATarefa.Comentario));
    t += LinhaNossa(KTarefa, ChaveTarefa(_ATarefa.Nome));
    t += LinhaNossa(KPrimeiroDia, _ATarefa.PrimeiroDia.toString(Qt::ISODate));
    t += LinhaNossa(KHora, _ATarefa.Hora.toString(QStringLiteral("HH:mm")));
    t += LinhaNossa(KIntervalo, QString::number(_ATarefa.IntervaloDias));
    t += LinhaNossa(KHabilitada, _ATarefa.Habilitada ? QStringLiteral("1") : QStringLiteral("0"));
    t += QStringLiteral("\n[Timer]\n");
    t += Linha(QStringLiteral("OnCalendar"), ExpressaoCalendario(_ATarefa.Hora));
    // Na hora marcada, sem o atraso de até um minuto que o systemd aplica por padrão.
    t += QStringLiteral("AccuracySec=1s\n");
    // Máquina desligada ou dormindo na hora: roda assim que o timer volta, sem perder o dia.
    t += QStringLiteral("Persistent=true\n");
    t += Linha(QStringLiteral("Unit"), NomeServico(_ATarefa.Nome));
    t += QStringLiteral("\n[Install]\nWantedBy=timers.target\n");
    return t;
}

TzTarefa LerTarefa(const QByteArray &_AServico, const QByteArray &_ATimer)
{
    const TzIniArquivo s = Ini(_AServico);
    const TzIniArquivo m = Ini(_ATimer);
    TzTarefa t;
    t.Nome = Obrigatoria(s, KTarefa);
    if (Obrigatoria(m, KTarefa) != t.Nome)
        throw EzErro(QStringLiteral("As unidades do serviço e do timer são de tarefas diferentes."));
    t.Programa = Obrigatoria(s, KPrograma);
    t.Parametros = Obrigatoria(s, KParametros);
    t.PastaTrabalho = Obrigatoria(s, KPasta);
    t.Comentario = Obrigatoria(s, KComentario);
    t.Conta = Obrigatoria(s, KConta);
    t.HorasLimite = Numero(s, KHorasLimite, 0, MaxHorasLimite);
    t.PrimeiroDia = QDate::fromString(Obrigatoria(m, KPrimeiroDia), Qt::ISODate);
    t.Hora = QTime::fromString(Obrigatoria(m, KHora), QStringLiteral("HH:mm"));
    t.IntervaloDias = Numero(m, KIntervalo, 1, MaxIntervaloDias);
    t.Habilitada = Numero(m, KHabilitada, 0, 1) == 1;
    if (!t.PrimeiroDia.isValid() || !t.Hora.isValid())
        throw EzErro(QStringLiteral("A data ou a hora de início da tarefa é inválida."));
    return t;
}

} // namespace zUnidadesTarefa
