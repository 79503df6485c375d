#pragma once
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>
#include <utility>

// Pequenos auxiliares de arquivo e de processo para os testes.
namespace zTesteUtil {
void Gravar(const QString &_ACaminho, const QByteArray &_AConteudo);
QByteArray Ler(const QString &_ACaminho);

// O que /proc/<pid>/stat diz de um processo; estado 0 quando ele não existe mais.
struct TzStatProcesso
{
    QByteArray nome;
    char estado = 0; // 'Z' zumbi
    qint64 pai = 0;
};
TzStatProcesso StatProcesso(qint64 _APid);
char EstadoProcesso(qint64 _APid);
// Morto ou zumbi: já não roda nem segura nada aberto.
bool ProcessoAcabou(qint64 _APid);
// Os descendentes de _APid (filhos, netos...), com o nome de cada um.
QList<std::pair<pid_t, QByteArray>> Descendentes(pid_t _APid);
// Derruba por SIGKILL os descendentes de _APid (listados antes, enquanto ainda são filhos dele)
// e, com _AComRaiz, ele primeiro; volta quando todos acabaram (os sockets deles já fecharam).
void MatarArvore(pid_t _APid, bool _AComRaiz);

// Consulta a condição até ela valer ou o limite passar; o limite é largo, para uma máquina
// carregada, e só evita um teste preso. Diz se ela valeu.
bool Esperar(const std::function<bool()> &_ACondicao, int _ALimiteMs = 60000);

// O ambiente deste processo sem tela nenhuma, como o agendamento roda os programas.
QProcessEnvironment AmbienteSemTela();

// Um programa de fora (unzip, 7z, gbak, isql-fb, systemctl...) até o fim: o código (-1 se não
// iniciou ou não terminou sozinho) e a saída com o erro juntos. Sem limite de tempo, que numa
// máquina carregada qualquer limite curto mente; o de cada teste no CTest segura um preso.
struct TzSaidaPrograma
{
    int Codigo = -1;
    QString Texto;
};
struct TzOpcoesPrograma
{
    QByteArray Entrada; // a entrada padrão, fechada depois dela
    QProcessEnvironment Ambiente = QProcessEnvironment::systemEnvironment();
    QString Pasta; // a pasta de trabalho; vazia, a deste processo
};
TzSaidaPrograma RodarPrograma(const QString &_APrograma, const QStringList &_AArgumentos,
                              const TzOpcoesPrograma &_AOpcoes = {});
} // namespace zTesteUtil
