/*
 * Supplies the text that describes the DbMender command line: its name and purpose, the argument
 * synopsis, one entry per argument, and closing notes on the need for a screen, the source of the
 * password and the exit codes. It is data only: nothing here parses an argument or runs an action,
 * so a change to an option or an exit code in the program has to be repeated here by hand.
 */
#include "dbmender/zUsoDbMender.h"

// Builds a new value on each call and keeps no state, so it needs no window and no order of calls.
// Scripts may rely on the exit codes told here: 3 is not plain success, since the database was
// restored but with fewer records.
TzUsoPrograma UsoDbMender()
{
    // The braces fill the fields by position: name, purpose, synopsis, list of arguments, notes.
    // Neighbouring string pieces are joined with nothing between them, so a piece that breaks in
    // mid-sentence has to keep its trailing space.
    return {
        QStringLiteral("DbMender"),
        QStringLiteral("assistente de validação, conserto e reconstrução de bancos Firebird"),
        QStringLiteral("[banco-ou-backup | --AÇÃO ARQ [--usuario NOME] [--tamanho-pagina N]]"),
        {
            {QStringLiteral("banco-ou-backup"),
             QStringLiteral("caminho completo do banco ou do backup, ou servidor/porta:caminho completo, posto "
                            "na caixa \"Banco ou backup\".")},
            {QStringLiteral("--validar ARQ"),
             QStringLiteral("sem tela: gfix -v -full -n (só lê o banco); saída 0 sem erros, 1 com erros.")},
            {QStringLiteral("--recuperar ARQ"),
             QStringLiteral("sem tela: numa cópia ao lado (o original só é lido), conserto, backups cada vez mais "
                            "tolerantes e restauração (\"Arrumar\"), com o relatório por tabela.")},
            {QStringLiteral("--reconstruir ARQ"),
             QStringLiteral("sem tela: backup e restauração sem -ignore nem conserto (para um banco sem erros; um "
                            "danificado vai por --recuperar); o banco antigo fica em ...VELHO.")},
            {QStringLiteral("--copia-segura ARQ"),
             QStringLiteral("sem tela: backup e restauração em ..._copia_segura ao lado; o antigo não muda. Não "
                            "vale para um banco remoto (servidor:caminho).")},
            {QStringLiteral("--restaurar ARQ.fbk"),
             QStringLiteral("sem tela: restaura um backup (.fbk ou .gbk) no banco de mesmo nome (a mesma caixa: "
                            "ERP.FBK vai para ERP.FDB); o banco que estava lá vai para ..._antes_da_restauracao.")},
            {QStringLiteral("--usuario NOME, --tamanho-pagina N"),
             QStringLiteral("com uma ação: usuário do Firebird (padrão SYSDBA) e tamanho de página (manter, 4096, "
                            "8192, o padrão, ou 16384).")},
        },
        QStringLiteral("Valida o banco com o gfix, conserta e reconstrói por backup e restore do gbak sem "
                       "sobrescrever arquivo algum; ajusta a memória do firebird.conf e copia as bibliotecas "
                       "UDF do ERP.\n\n"
                       "O assistente precisa de uma tela; sem ela, avisa na saída de erros e sai com o código 2. "
                       "As ações sem tela rodam por um terminal remoto.\n\n"
                       "Sem tela, a senha vem da variável ISC_PASSWORD ou da configuração SenhaAdministradorPadrao; "
                       "nunca de um argumento. As perguntas do assistente recebem a resposta padrão (não). O log e o "
                       "relatório vão para a saída padrão; as mensagens, para a saída de erro.\n\n"
                       "Saída: 0 a ação deu certo por inteiro; 1 falhou (ou a validação achou erros); 2 recusada: "
                       "argumentos inválidos, arquivo ausente, banco em uso por outro processo ou cópia segura de um "
                       "banco remoto; 3 o banco novo foi "
                       "restaurado, mas com registros a menos (o relatório marca as tabelas)."),
    };
}
