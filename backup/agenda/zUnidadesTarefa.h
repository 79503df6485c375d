#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

// Uma tarefa agendada como um par de unidades do usuário do systemd: o .service que roda o
// programa e o .timer diário que o dispara. Os dados da tarefa ficam nas nossas chaves X- das
// unidades; as diretivas do systemd são derivadas deles.
struct TzTarefa
{
    QString Nome;     // com ".job", como a tarefa é guardada e procurada
    QString Programa; // caminho completo
    QString PastaTrabalho;
    QString Parametros; // divididos nos brancos, como toda linha de comando do programa
    QString Comentario;
    QString Conta; // só informativo: a unidade do usuário roda com a conta dele
    QDate PrimeiroDia;
    QTime Hora;
    int IntervaloDias = 1;
    bool Habilitada = true;
    int HorasLimite = 72; // 0: sem limite
    bool operator==(const TzTarefa &) const = default;
};

namespace zUnidadesTarefa {

inline constexpr int MaxIntervaloDias = 999;
inline constexpr int MaxHorasLimite = 999;

// Nome + ".job", a menos que já termine assim (sem diferença de maiúsculas).
QString ChaveTarefa(const QString &_ANome);
// O nome sem o ".job" final.
QString NomeSemJob(const QString &_AChave);
// Nome das unidades sem extensão: "zmalvero-" + nome escapado (sem ".job").
QString BaseUnidade(const QString &_AChave);
QString NomeServico(const QString &_AChave);
QString NomeTimer(const QString &_AChave);
inline const QString PrefixoUnidade = QStringLiteral("zmalvero-");

// Lança EzErro quando a tarefa não pode virar unidades válidas.
void Validar(const TzTarefa &_ATarefa);

// "*-*-* HH:MM:00".
QString ExpressaoCalendario(const QTime &_AHora);
// Script de /bin/sh que termina com 0 só num dia em que a tarefa deve rodar: a partir do
// primeiro dia e a cada _AIntervalo dias (o calendário do systemd não conta dias corridos).
QString ScriptCondicaoDias(const QDate &_APrimeiroDia, int _AIntervalo);
// Se a condição de dias é necessária: intervalo > 1 ou primeiro dia depois de _AHoje.
bool PrecisaCondicao(const TzTarefa &_ATarefa, const QDate &_AHoje);

QString TextoServico(const TzTarefa &_ATarefa, const QDate &_AHoje);
QString TextoTimer(const TzTarefa &_ATarefa);

// Lê uma tarefa das duas unidades; EzErro quando falta uma chave ou um valor não serve.
TzTarefa LerTarefa(const QByteArray &_AServico, const QByteArray &_ATimer);

} // namespace zUnidadesTarefa
