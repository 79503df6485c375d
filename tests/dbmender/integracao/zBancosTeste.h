#pragma once
#include "dbmender/zContextoDbMender.h"
#include "tests/comum/zFirebirdTeste.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Bancos de verdade para os testes do assistente: saudável, danificado, com transação em
// limbo, com índice que não restaura; o log das ações num QStringList.
namespace zBancosTeste {

// Banco pelo servidor com a tabela T (ID, NOME) e _ALinhas linhas.
bool CriarBanco(const QString &_ACaminho, int _ALinhas);
// Índice único por expressão que o restore não consegue recriar (a função mudou depois).
bool CriarBancoIndiceQuebrado(const QString &_ACaminho);
// CLIENTE (ID, NOME) com _AClientes linhas e PEDIDO (ID, CLIENTE_ID, VALOR) com _APedidos
// linhas, o cliente de cada pedido por módulo; chave estrangeira de PEDIDO para CLIENTE.
bool CriarBancoClientesPedidos(const QString &_ACaminho, int _AClientes, int _APedidos);
// T (ID chave primária, COD único, NOME) com _ALinhas linhas, o ID de cada uma IdChaves(i), o COD
// "Q" + (1000 + i), e F (ID, T_ID) com um filho por linha de T, chave estrangeira para T.
bool CriarBancoChaves(const QString &_ACaminho, int _ALinhas);
// ID da linha i de CriarBancoChaves: os quatro bytes são distintos e não se repetem no registro
// comprimido, então aparecem tal qual na página de dados.
constexpr qint32 IdChaves(int _AI) { return 0x41424300 + _AI; }
// Troca, nas páginas de dados da relação _ARelacao, a primeira ocorrência de _ADe por _APara
// (do mesmo tamanho): o dano de uma chave que passou a repetir outra. true quando trocou.
bool TrocarNaPaginaDeDados(const QString &_ACaminho, int _ARelacao, const QByteArray &_ADe, const QByteArray &_APara);
// Estraga o corpo comprimido de um registro a cada dez numa página de dados do meio da relação
// _ARelacao, sem tocar no cabeçalho da página nem na tabela de registros: o gstat -r ainda os
// conta, o gfix -mend os marca e o backup os perde. Devolve quantos estragou.
int DanificarRegistros(const QString &_ACaminho, int _ARelacao);
// Preenche com lixo _APaginas páginas de dados (tipo de página 5) de uma relação de usuário
// (_ARelacao: o número dela, 128 é a primeira tabela criada; 0: qualquer uma).
int DanificarPaginasDeDados(const QString &_ACaminho, int _APaginas, int _ARelacao = 0);
// O mesmo para páginas de outro tipo (7: folha de índice); _ARelacao só vale para dados (5).
int DanificarPaginasDoTipo(const QString &_ACaminho, int _ATipo, int _APaginas, int _ARelacao = 0);
// Hash de cada página do arquivo (a última, cortada, também), vazio nas que toda conexão
// reescreve (cabeçalho e inventário de transações): o que tem de ficar igual no original.
QList<QByteArray> PaginasPreservadas(const QString &_ACaminho);
// Resultado de um select de um número só pelo motor embutido; -1 quando falha.
qint64 ConsultarNumero(const QString &_ACaminho, const QString &_ASelect);
// Transação preparada cujo processo morre antes de confirmar: fica em limbo no banco.
bool CriarTransacaoEmLimbo(const QString &_ACaminho);
// Espera o servidor soltar a trava do arquivo (fim das conexões).
bool EsperarBancoLivre(const QString &_ACaminho);
// Backup pelo gbak real, fora do assistente.
bool FazerBackup(const QString &_ABanco, const QString &_ABackup);
// Identidade do arquivo (inode): o mesmo banco, movido ou não, mesmo com o cabeçalho atualizado.
quint64 Inode(const QString &_ACaminho);
// Modo (as permissões, st_mode & 07777) e dono do arquivo; -1 quando ele não existe.
int Modo(const QString &_ACaminho);
long long Dono(const QString &_ACaminho);
// O começo da linha do log com a cópia de trabalho, e o caminho dela no texto do log.
inline const QString TextoCopiaTrabalho = QStringLiteral("Cópia de trabalho (o original não é alterado): ");
QString CopiaNoTexto(const QString &_ATexto);
// O primeiro nome temporário (.zmtmp-XXXXXX-...) que o texto cita, com a pasta, fora a cópia de
// trabalho; "" quando não há.
QString TemporarioNoTexto(const QString &_ATexto);
// Linhas de T lidas pelo motor embutido; -1 quando o banco não abre.
int ContarLinhas(const QString &_ACaminho);

// Outra conexão pelo servidor (isql-fb), aberta enquanto o objeto vive: o servidor trava o arquivo.
class ConexaoAberta
{
public:
    explicit ConexaoAberta(const QString &_ABanco);
    ~ConexaoAberta();
    ConexaoAberta(const ConexaoAberta &) = delete;
    ConexaoAberta &operator=(const ConexaoAberta &) = delete;

private:
    QProcess FIsql;
};

// Log das ações e o contexto com as ferramentas reais.
struct TzLogTeste
{
    QStringList linhas;
    TzLogExecucao Log();
};

TzContextoDbMender Contexto(TzLogTeste &_ALog, TzCaminhosAcao &_ACaminhos, const QString &_ADirPrograma = {},
                            const QString &_AGbak = QStringLiteral("/usr/bin/gbak"));

} // namespace zBancosTeste
