/* Dados mínimos: o grupo Administrador com um membro (SYSDBA) e um usuário comum. */
insert into GRUPOUSUARIO values (1, 'Administrador');
insert into GRUPOUSUARIO values (2, 'Vendas');
insert into USUARIO values (1, 'SYSDBA', 'Administrador do sistema');
insert into USUARIO values (2, 'VENDEDOR', 'Vendedor');
insert into USUARIOGRUPOUSU values (1, 1);
insert into USUARIOGRUPOUSU values (2, 2);
commit;
