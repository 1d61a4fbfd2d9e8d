export { AuditPage, type AuditPageProps } from './AuditPage';
export { AuditSideColumn, type AuditSideColumnProps } from './AuditSideColumn';
