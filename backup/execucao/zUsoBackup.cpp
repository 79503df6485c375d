/*
 * Builds the help data of the backup program: its name, a one-line summary, the synopsis, each
 * argument with its explanation, and a long closing text with the exit codes. The function only
 * describes. It reads no argument and keeps no state, so changing a sentence here changes what the
 * user reads and nothing about how a job runs. Behaviour changed elsewhere therefore needs its
 * sentence changed here too.
 */
#include "backup/execucao/zUsoBackup.h"

TzUsoPrograma UsoZMalveroBackup()
{
    // The values fill the returned structure by position, so their order has to follow the order
    // of its fields; swapping two texts of the same type would still compile. The inner braces
    // hold pairs of an argument as typed and its explanation. Adjacent literals are joined with
    // nothing between them, so each piece that continues a sentence carries its own trailing
    // blank, as in "Um " followed by "caminho".
    return {
        QStringLiteral("zMalveroBackup"),
        QStringLiteral("backup dos bancos Firebird e das pastas do ERP Malvero, por um job .zbk"),
        QStringLiteral("[arquivo.zbk] [/auto] [/restore] | --restaurar ARQUIVO [--pasta PASTA]"),
        {
            {QStringLiteral("arquivo.zbk"),
             QStringLiteral("o job a abrir; sem ele, o .zbk com o nome do programa na pasta do programa. Um "
                            "caminho com espaços vai entre aspas.")},
            {QStringLiteral("/auto"),
             QStringLiteral("roda o job sem ninguém e fecha (vale qualquer palavra cujo nome sem extensão termine "
                            "em \"auto\", também no lugar do job). Sem tela, cada pergunta fica com a resposta "
                            "padrão e o texto vai para a saída de erros; com tela, nada espera por uma resposta "
                            "(só a contagem da hibernação aparece).")},
            {QStringLiteral("/restore"),
             QStringLiteral("no modo automático, restaura cada backup do Firebird sobre o banco logo depois "
                            "(palavra terminada em \"restore\"); sem ela, o automático não restaura.")},
            {QStringLiteral("--restaurar ARQUIVO [--pasta PASTA]"),
             QStringLiteral("restaura, sem janela, tudo o que um .zip, um .7z ou a primeira peça (.001) de um "
                            "conjunto cortado contém, na PASTA (sem ela, a pasta atual), sem gravar por cima de "
                            "nada e sem sair dela; confere o ARQUIVO.sha256 quando existe. A senha de um 7z vem de "
                            "ZMALVERO_SENHA_ARQUIVO. Saída 0 tudo restaurado, 1 alguma falha, 2 argumentos "
                            "errados, compactado ilegível, SHA-256 que não confere ou senha errada.")},
        },
        QStringLiteral("Abre a janela do job: bancos Firebird copiados com o gbak, linhas de comando, pastas "
                       "compactadas em zip ou 7z com nomes por máscara de data e hora, cópias para outras "
                       "pastas, envio por FTP e por e-mail.\n\n"
                       "Sem tela e sem /auto, avisa na saída de erros e sai com o código 2. O agendamento "
                       "diário roda o job com /auto por um timer do systemd do usuário.\n\n"
                       "Códigos de saída de /auto: 0 tudo feito (cada banco e cada origem num arquivo, cada "
                       "arquivo em cada destino pedido); 1 a execução falhou em algo (o registro "
                       "zMalveroBackup.log na primeira pasta de destino diz o quê); 2 job ou argumentos que não "
                       "deixam a execução começar (job que não existe ou não se lê, campo com valor que não "
                       "serve, pasta de destino em branco), nada feito; 3 cancelada pelo usuário ou "
                       "interrompida por SIGTERM, SIGINT ou SIGHUP."),
    };
}
