#include "backup/execucao/zUsoBackup.h"

TzUsoPrograma UsoZMalveroBackup()
{
    return {
        QStringLiteral("zMalveroBackup"),
        QStringLiteral("backup dos bancos Firebird e das pastas do ERP Malvero, por um job .zbk"),
        QStringLiteral("[arquivo.zbk] [/auto] [/restore]"),
        {
            {QStringLiteral("arquivo.zbk"),
             QStringLiteral("o job a abrir; sem ele, o .zbk com o nome do programa na pasta do programa. Um "
                            "caminho com espaços vai entre aspas.")},
            {QStringLiteral("/auto"),
             QStringLiteral("roda o job sem ninguém e fecha (vale qualquer palavra cujo nome sem extensão termine "
                            "em \"auto\", também no lugar do job). Sem tela, cada pergunta fica com a resposta "
                            "padrão e o texto vai para a saída de erros. Saída 0 sem erros, 1 com algum.")},
            {QStringLiteral("/restore"),
             QStringLiteral("no modo automático, restaura cada backup do Firebird sobre o banco logo depois "
                            "(palavra terminada em \"restore\"); sem ela, o automático não restaura.")},
        },
        QStringLiteral("Abre a janela do job: bancos Firebird copiados com o gbak, linhas de comando, pastas "
                       "compactadas em zip ou 7z com nomes por máscara de data e hora, cópias para outras "
                       "pastas, envio por FTP e por e-mail.\n\n"
                       "Sem tela e sem /auto, avisa na saída de erros e sai com o código 2. O agendamento "
                       "diário roda o job com /auto por um timer do systemd do usuário."),
    };
}
